#include "tablet/tablet_scenes.hpp"

#include "app/main_storyboard.hpp"
#include "platform/ui/storyboard.hpp"
#include "tablet/bubbles/tablet_bubble_scenes.hpp"
#include "tablet/ipad_detail_view_controller.hpp"

namespace riri {

namespace ui = platform::ui;

void registerTabletScenes() {
    if (!ui::Storyboard::hasScene(kMainStoryboard, "DetailVC")) {
        ui::Storyboard::registerScene(kMainStoryboard, "DetailVC", [] {
            return std::static_pointer_cast<ui::ViewController>(iPadDetailViewController::create());
        });
    }
    registerTabletBubbleScenes();
}

}  // namespace riri
