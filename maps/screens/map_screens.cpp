#include "maps/screens/map_screens.hpp"

#include "app/main_storyboard.hpp"
#include "maps/screens/events_map_controller.hpp"
#include "maps/screens/events_map_search_menu.hpp"
#include "maps/screens/legenda_sheet_vc.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/storyboard.hpp"
#include "search/catalog_search_menu.hpp"

namespace riri {

namespace ui = platform::ui;

void registerMapScreens() {
    if (!ui::Storyboard::hasScene(kMainStoryboard, "TabMapNC")) {
        ui::Storyboard::registerScene(kMainStoryboard, "TabMapNC", [] {
            return std::static_pointer_cast<ui::ViewController>(
                ui::NavigationController::create(EventsMapController::create()));
        });
    }
    if (!ui::Storyboard::hasScene("storyboard-addons", "LegendaSheet")) {
        ui::Storyboard::registerScene("storyboard-addons", "LegendaSheet", [] {
            return std::static_pointer_cast<ui::ViewController>(std::make_shared<LegendaSheetVC>());
        });
    }
    catalogsearch::registerScenes();
    installEventsMapSearchMenu();
}

}  // namespace riri
