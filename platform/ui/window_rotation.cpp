// The window turning with the device and taking new sizes.

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "platform/graphics/screen.hpp"
#include "platform/ui/presentation_controller.hpp"
#include "platform/ui/view_controller.hpp"
#include "platform/ui/window.hpp"

namespace platform::ui {
namespace {

/// As long as the platform's own rotation animation; nothing here animates, but controllers
/// hear it.
constexpr double kRotationSeconds = 0.4;

/// Every controller whose view is loaded, under `root` and in what it presents, with the
/// safe area its view has now.
void collectInsets(
    const std::shared_ptr<ViewController>& controller,
    std::vector<std::pair<std::shared_ptr<ViewController>, graphics::EdgeInsets>>& insets) {
    if (!controller) {
        return;
    }
    if (auto view = controller->viewIfLoaded()) {
        insets.emplace_back(controller, view->safeAreaInsets());
    }
    for (const auto& child : controller->children()) {
        collectInsets(child, insets);
    }
    // presentedViewController() also answers for the host; only this controller's own counts.
    if (auto presented = controller->presentedViewController();
        presented && presented->presentingViewController() == controller) {
        collectInsets(presented, insets);
    }
}

/// Only a presentation that takes the presenter's place decides how the interface stands; a
/// menu, sheet or dialog over a screen (over full screen too) leaves that to the screen.
bool replacesThePresenter(ModalPresentationStyle style) {
    return style == ModalPresentationStyle::fullScreen;
}

}  // namespace

graphics::EdgeInsets deviceSafeArea(core::DeviceIdiom idiom, InterfaceOrientation orientation) {
    if (idiom == core::DeviceIdiom::tablet) {
        return {24, 0, 20, 0};
    }
    // The sensor housing moves to a side; the status bar goes.
    return isLandscape(orientation) ? graphics::EdgeInsets{0, 47, 21, 47}
                                    : graphics::EdgeInsets{47, 0, 34, 0};
}

std::shared_ptr<ViewController> Window::rotationDecider() const {
    auto decider = root_;
    for (auto shown = root_; shown && shown->presentedViewController();) {
        shown = shown->presentedViewController();
        if (replacesThePresenter(shown->presentationController()->adaptivePresentationStyle())) {
            decider = shown;
        }
    }
    return decider;
}

bool Window::turnDevice(DeviceTurn turn) {
    device_ = turned(device_, turn);
    return settleOrientation();
}

bool Window::settleOrientation() {
    auto decider = rotationDecider();
    if (settling_ || !decider) {
        return false;
    }
    const unsigned supported = decider->supportedInterfaceOrientations();
    const auto takes = [supported](InterfaceOrientation o) {
        return (supported & orientationBit(o)) != 0;
    };
    std::optional<InterfaceOrientation> target;
    if (takes(device_) && (decider->shouldAutorotate() || !takes(orientation_))) {
        target = device_;
    } else if (!takes(orientation_)) {
        // The screen cannot stand as the interface does, and not as the device is held.
        constexpr InterfaceOrientation kFirstChoices[] = {
            InterfaceOrientation::portrait, InterfaceOrientation::landscapeRight,
            InterfaceOrientation::landscapeLeft, InterfaceOrientation::portraitUpsideDown};
        for (const auto candidate : kFirstChoices) {
            if (takes(candidate)) {
                target = candidate;
                break;
            }
        }
    }
    if (!target || *target == orientation_) {
        return false;
    }
    settling_ = true;
    turnInterface(*target);
    settling_ = false;
    return true;
}

void Window::turnInterface(InterfaceOrientation orientation) {
    // The long side goes along the new orientation, also for a window resized out of shape.
    const double longSide = std::max(bounds().width(), bounds().height());
    const double shortSide = std::min(bounds().width(), bounds().height());
    transition(isLandscape(orientation) ? graphics::Size{longSide, shortSide}
                                        : graphics::Size{shortSide, longSide},
               orientation);
}

void Window::resize(graphics::Size size) {
    if (size.width <= 0 || size.height <= 0) {
        return;
    }
    transition(size, orientation_);
}

void Window::transition(graphics::Size size, InterfaceOrientation orientation) {
    const bool turning = orientation != orientation_;
    if (!turning && size == bounds().size) {
        return;
    }
    if (turning && root_) {
        announceRotation(*root_, orientation, kRotationSeconds);
    }
    std::vector<std::pair<std::shared_ptr<ViewController>, graphics::EdgeInsets>> before;
    collectInsets(root_, before);

    orientation_ = orientation;
    // The screen's bounds follow the interface, so views made from now on start at its size.
    graphics::Screen screen = graphics::Screen::main();
    screen.bounds = graphics::Rect(0, 0, size.width, size.height);
    graphics::Screen::overrideMain(screen);
    setFrame(graphics::Rect(frame().origin, size));
    setSafeAreaInsets(deviceSafeArea(traits_.idiom, orientation_));
    // A phone on its side is short: its height becomes compact.
    graphics::TraitCollection traits = traits_;
    traits.verticalSizeClass = traits.idiom != core::DeviceIdiom::tablet && size.width > size.height
                                   ? graphics::SizeClass::compact
                                   : graphics::SizeClass::regular;
    setWindowTraits(traits);
    layoutIfNeeded();
    // Popovers follow their anchors, so they take their place after the screens.
    for (auto host = root_; host && host->presentedViewController();) {
        host = host->presentedViewController();
        host->refitPresentation(true);
    }
    layoutIfNeeded();

    bool insetsChanged = false;
    for (const auto& [controller, insets] : before) {
        auto view = controller->viewIfLoaded();
        if (view && !(view->safeAreaInsets() == insets)) {
            controller->viewSafeAreaInsetsDidChange();
            // What stands on the safe area's edges takes its place again.
            view->setNeedsLayout();
            insetsChanged = true;
        }
    }
    if (insetsChanged) {
        layoutIfNeeded();
    }
}

}  // namespace platform::ui
