/*
 * Registers the scene factories for the phone's world, tsunami and extras tabs, after the
 * catalogue search scenes. The world list comes from makeWorldListTab; each of the others is
 * wrapped in a new navigation controller.
 */
#include "lists/list_scenes.hpp"

#include "app/main_storyboard.hpp"
#include "lists/extra_vc.hpp"
#include "lists/iphone_world_list_controller.hpp"
#include "lists/list_filter_picker.hpp"
#include "lists/tsunami_list_controller_iphone.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/storyboard.hpp"
#include "search/catalog_search_menu.hpp"

namespace riri {

namespace ui = platform::ui;

void registerListScenes() {
    catalogsearch::registerScenes();
    ui::provideScene(scenes::listTab, [] { return makeWorldListTab(); });
    ui::provideScene(scenes::tsunamiTab, [] {
        return ui::NavigationController::create(
            GenericEventListController::create<TsunamiListControlleriPhone>());
    });
    ui::provideScene(scenes::extraTab,
                     [] { return ui::NavigationController::create(std::make_shared<ExtraVC>()); });
}

}  // namespace riri
