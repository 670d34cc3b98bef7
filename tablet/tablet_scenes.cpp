#include "tablet/tablet_scenes.hpp"

#include "app/main_storyboard.hpp"
#include "platform/ui/storyboard.hpp"
#include "tablet/bubbles/tablet_bubble_scenes.hpp"
#include "tablet/ipad_detail_view_controller.hpp"
#include "tablet/search/ipad_search_popover.hpp"

namespace riri {

namespace ui = platform::ui;

void registerTabletScenes() {
    if (!ui::Storyboard::hasScene(kMainStoryboard, "DetailVC")) {
        ui::Storyboard::registerScene(kMainStoryboard, "DetailVC", [] {
            return std::static_pointer_cast<ui::ViewController>(iPadDetailViewController::create());
        });
    }
    registerTabletBubbleScenes();
    if (!ui::Storyboard::segue("iPadDetailViewController",
                               iPadDetailViewController::kSearchSegue)) {
        ui::Storyboard::registerSegue<iPadDetailViewController>(
            iPadDetailViewController::kSearchSegue, ui::SegueKind::popover,
            [] { return std::make_shared<iPadSearchPopover>(); });
    }
}

}  // namespace riri
