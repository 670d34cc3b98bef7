/*
 * Opens the event bubble when a marker is selected, but only on a tablet with a detail controller
 * as the root split view's last child. Selection opens the bubble scene, hands the bubble this
 * marker's event, and presents it as a popover on the marker, with this view as the presentation
 * delegate. Deselection dismisses whatever the detail controller presents.
 */
#include "tablet/quake_ipad_annotation_view.hpp"

#include "maps/annotations/event_annotation.hpp"
#include "maps/annotations/marker_bubble.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/popover_presentation_controller.hpp"
#include "platform/ui/scene.hpp"
#include "tablet/bubbles/ipad_event_detail_bubble.hpp"
#include "tablet/ipad_detail_view_controller.hpp"

namespace riri {

namespace ui = platform::ui;

void QuakeiPadAnnotationView::setSelected(bool selected, bool animated) {
    QuakeBaseAnnotationView::setSelected(selected, animated);
    // On any other device idiom, only the base behaviour runs.
    if (ui::Application::shared().userInterfaceIdiom() != platform::core::DeviceIdiom::tablet) {
        return;
    }
    const auto split = rootSplitViewController();
    const auto detail =
        split && !split->viewControllers().empty()
            ? std::dynamic_pointer_cast<iPadDetailViewController>(split->viewControllers().back())
            : nullptr;
    // Without a detail, neither selection nor deselection does anything further.
    if (!detail) {
        return;
    }
    if (!selected) {
        detail->dismiss(animated);
        return;
    }
    const auto navigation = ui::openScene(iPadEventDetailBubble::kScene);
    // If the top controller is not the bubble, the scene is still presented, just without an
    // event.
    if (auto bubble =
            std::dynamic_pointer_cast<iPadEventDetailBubble>(navigation->topViewController())) {
        bubble->event = eventOf(annotation().get());
    }
    const auto self = std::static_pointer_cast<QuakeiPadAnnotationView>(shared_from_this());
    presentMarkerBubble(self, navigation,
                        std::static_pointer_cast<ui::PresentationControllerDelegate>(self),
                        ui::popoverArrowAny, *split, animated);
}

}  // namespace riri
