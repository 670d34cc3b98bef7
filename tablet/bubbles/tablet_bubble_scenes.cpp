#include "tablet/bubbles/tablet_bubble_scenes.hpp"

#include "app/scenes.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/scene.hpp"
#include "tablet/bubbles/ipad_event_detail_bubble.hpp"
#include "tablet/bubbles/ipad_tsunami_detail_bubble.hpp"

namespace riri {

namespace ui = platform::ui;

namespace {

template <class Bubble, class Scene>
void provideBubble(Scene scene) {
    ui::provideScene(scene, [] {
        auto navigation = std::make_shared<ui::NavigationController>();
        navigation->setViewControllers({std::make_shared<Bubble>()}, false);
        // The bubble draws its own header: a bar above it would only push it down.
        navigation->setNavigationBarHidden(true, false);
        return navigation;
    });
}

}  // namespace

void registerTabletBubbleScenes() {
    provideBubble<iPadEventDetailBubble>(iPadEventDetailBubble::kScene);
    provideBubble<iPadTsunamiDetailBubble>(scenes::tsunamiBubble);
}

}  // namespace riri
