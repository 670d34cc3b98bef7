/*
 * Refits a presented controller and acts out a user's dismissal. The dismissal asks the delegate,
 * warns it, dismisses, and tells it afterwards in the completion.
 */
#include "platform/ui/presentation_controller.hpp"

#include "platform/ui/view_controller.hpp"

namespace platform::ui {

void PresentationController::refitPresented() {
    if (auto presented = presentedViewController()) {
        presented->refitPresentation();
    }
}

bool PresentationController::simulateUserDismissal() {
    auto presented = presentedViewController();
    if (!presented || !presented->presentingViewController()) {
        return false;
    }
    // The shared pointer captured below keeps this controller alive until the completion reports
    // the dismissal.
    auto self = shared_from_this();
    auto d = delegate();
    // A controller that is modal in presentation refuses before the delegate is asked.
    if (presented->isModalInPresentation()) {
        return false;
    }
    if (d && !d->presentationControllerShouldDismiss(*this)) {
        return false;
    }
    if (d) {
        d->presentationControllerWillDismiss(*this);
    }
    presented->dismiss(true, [self, d] {
        if (d) {
            d->presentationControllerDidDismiss(*self);
        }
    });
    return true;
}

}  // namespace platform::ui
