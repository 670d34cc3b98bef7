#include "tablet/tablet_scenes.hpp"

#include "app/main_storyboard.hpp"
#include "platform/ui/storyboard.hpp"
#include "tablet/bubbles/tablet_bubble_scenes.hpp"
#include "tablet/ipad_detail_view_controller.hpp"
#include "tablet/search/ipad_search_popover.hpp"

namespace riri {

namespace ui = platform::ui;

// Registers the detail screen, its bubble scenes and a popover search segue; each search
// presentation gets a new popover.
void registerTabletScenes() {
    ui::provideScene(scenes::tabletDetail, [] { return iPadDetailViewController::create(); });
    registerTabletBubbleScenes();
    ui::provideSegue<iPadDetailViewController>(
        iPadDetailViewController::kSearchSegue, ui::SegueKind::popover,
        [] { return std::make_shared<iPadSearchPopover>(); });
}

}  // namespace riri
