#include "tablet/bubbles/tablet_bubble_scenes.hpp"

#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/storyboard.hpp"
#include "tablet/bubbles/ipad_event_detail_bubble.hpp"
#include "tablet/bubbles/ipad_tsunami_detail_bubble.hpp"

namespace riri {

namespace ui = platform::ui;

namespace {

template <class Bubble>
void registerBubble(const char* identifier) {
    if (ui::Storyboard::hasScene(iPadEventDetailBubble::kStoryboard, identifier)) {
        return;
    }
    ui::Storyboard::registerScene(iPadEventDetailBubble::kStoryboard, identifier, [] {
        auto navigation = std::make_shared<ui::NavigationController>();
        navigation->setViewControllers({std::make_shared<Bubble>()}, false);
        // The bubble draws its own header: a bar above it would only push it down.
        navigation->setNavigationBarHidden(true, false);
        return navigation;
    });
}

}  // namespace

void registerTabletBubbleScenes() {
    registerBubble<iPadEventDetailBubble>(iPadEventDetailBubble::kIdentifier);
    registerBubble<iPadTsunamiDetailBubble>("tsunamiBubbleVC");
}

}  // namespace riri
