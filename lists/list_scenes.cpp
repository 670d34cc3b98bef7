#include "lists/list_scenes.hpp"

#include "app/main_storyboard.hpp"
#include "lists/extra_vc.hpp"
#include "lists/iphone_world_list_controller.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/storyboard.hpp"

namespace riri {

namespace ui = platform::ui;

void registerListScenes() {
    if (!ui::Storyboard::hasScene(kMainStoryboard, "TabListNC")) {
        ui::Storyboard::registerScene(kMainStoryboard, "TabListNC",
                                      [] { return makeWorldListTab(); });
    }
    if (!ui::Storyboard::hasScene("Storyboard7", "TabExtraNC")) {
        ui::Storyboard::registerScene("Storyboard7", "TabExtraNC", [] {
            return std::static_pointer_cast<ui::ViewController>(
                ui::NavigationController::create(std::make_shared<ExtraVC>()));
        });
    }
}

}  // namespace riri
