#include "maps/screens/map_screens.hpp"

#include "app/main_storyboard.hpp"
#include "maps/screens/events_map_controller.hpp"
#include "maps/screens/legenda_sheet_vc.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/storyboard.hpp"
#include "search/catalog_search_menu.hpp"

namespace riri {

namespace ui = platform::ui;

void registerMapScreens() {
    ui::provideScene(scenes::mapTab, [] {
        return ui::NavigationController::create(EventsMapController::create());
    });
    ui::provideScene(scenes::legendaSheet, [] { return std::make_shared<LegendaSheetVC>(); });
    catalogsearch::registerScenes();
}

}  // namespace riri
