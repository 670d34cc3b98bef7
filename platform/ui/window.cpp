/*
 * The root of an on-screen view tree, holding the root controller, the traits, the key and visible
 * flags and an optional activity bar. setRootViewController swaps the root's view in at the bottom
 * of the window and sends appearance callbacks only while the window is visible. makeKeyAndVisible
 * gives the root its appearance the first time. A trait change goes to the controller chain first,
 * then to every view. layoutSubviews keeps the root view filling the window and the activity bar
 * on top.
 */
#include "platform/ui/window.hpp"

#include "platform/graphics/screen.hpp"
#include "platform/ui/network_activity_bar.hpp"
#include "platform/ui/view_controller.hpp"
#include "platform/ui/view_description.hpp"

namespace platform::ui {
namespace {

// Every view gets the same previous traits, parents before children. The copied subview list keeps
// the loop valid if a handler changes the tree.
void notifyViews(View& view, const graphics::TraitCollection& previous) {
    view.traitCollectionDidChange(previous);
    for (const auto& sub : std::vector(view.subviews())) {
        notifyViews(*sub, previous);
    }
}

}  // namespace

Window::Window() : Window(graphics::Screen::main().bounds) {}

// Traits start from the platform's idiom and the main screen's scale, with the safe area for the
// initial portrait orientation.
Window::Window(const graphics::Rect& frame)
    : View(frame),
      traits_(graphics::TraitCollection::forIdiom(core::PlatformSettings::current().idiom)) {
    traits_.displayScale = graphics::Screen::main().scale;
    setSafeAreaInsets(deviceSafeArea(traits_.idiom, orientation_));
    setBackgroundColor(graphics::Color::black());
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    // Setting the current root again does nothing, rather than removing and reinserting its view.
    if (controller == root_) {
        return;
    }
    auto old = root_;
    if (old) {
        // The old controller's disappearance begins before its view is removed and ends after, but
        // only while the window is visible.
        if (isVisible()) {
            old->beginAppearanceTransition(false, false);
        }
        if (auto oldView = old->viewIfLoaded()) {
            oldView->removeFromSuperview();
        }
        if (isVisible()) {
            old->endAppearanceTransition();
        }
    }
    root_ = std::move(controller);
    if (!root_) {
        return;
    }
    auto rootView = root_->view();
    // Fills the window and resizes with it. Index 0 puts it below presented views and the activity
    // bar.
    rootView->setFrame(bounds());
    rootView->setAutoresizingMask(flexibleWidth | flexibleHeight);
    insertSubview(rootView, 0);
    // While not visible, the root's appearance waits for makeKeyAndVisible.
    if (isVisible()) {
        root_->beginAppearanceTransition(true, false);
        root_->endAppearanceTransition();
    }
    setNeedsLayout();
}

void Window::makeKeyAndVisible() {
    key_ = true;
    // Every call marks the window key and unhides it. Once visible_ is set, later calls skip the
    // appearance callbacks and layout.
    setHidden(false);
    if (visible_) {
        return;
    }
    visible_ = true;
    if (root_) {
        root_->beginAppearanceTransition(true, false);
        root_->endAppearanceTransition();
    }
    layoutIfNeeded();
}

void Window::setWindowTraits(const graphics::TraitCollection& traits) {
    // Equal traits send no notifications.
    if (traits == traits_) {
        return;
    }
    // Kept so controllers and views can compare old traits with new.
    const graphics::TraitCollection previous = traits_;
    traits_ = traits;
    if (root_) {
        // Controllers hear the change before any view does.
        root_->propagateTraitChange(previous);
    }
    notifyViews(*this, previous);
    setNeedsLayout();
}

void Window::setUserInterfaceStyle(graphics::UserInterfaceStyle style) {
    // Only the style changes; the other traits are kept.
    graphics::TraitCollection traits = traits_;
    traits.userInterfaceStyle = style;
    setWindowTraits(traits);
}

std::shared_ptr<ViewController> Window::topPresentedViewController() const {
    auto top = root_;
    // Follows the presentation chain to its end; null when there is no root.
    while (top && top->presentedViewController()) {
        top = top->presentedViewController();
    }
    return top;
}

std::shared_ptr<ViewController> Window::visibleViewController() const {
    auto top = topPresentedViewController();
    return top ? top->visibleContentController() : nullptr;
}

void Window::setNetworkActivityShown(bool shown) {
    // The bar is created only when first shown, so hiding it before then does nothing; after that
    // it is hidden, never removed.
    if (!activityBar_) {
        if (!shown) {
            return;
        }
        activityBar_ = std::make_shared<NetworkActivityBar>();
        addSubview(activityBar_);
    }
    activityBar_->setHidden(!shown);
    setNeedsLayout();
}

void Window::layoutSubviews() {
    // viewIfLoaded keeps layout from loading the root's view.
    if (root_) {
        if (auto rootView = root_->viewIfLoaded()) {
            rootView->setFrame(bounds());
        }
    }
    if (activityBar_) {
        // Views presented since are added above it: it goes back on top, in the status area.
        activityBar_->setFrame(NetworkActivityBar::frameIn(bounds(), safeAreaInsets().top));
        bringSubviewToFront(activityBar_);
    }
}

void Window::describe(ViewDescription& out) const {
    // The safe area is written as a nested object with keys top, left, bottom and right.
    View::describe(out);
    const graphics::EdgeInsets safe = safeAreaInsets();
    ViewDescription insets;
    insets.set("top", safe.top);
    insets.set("left", safe.left);
    insets.set("bottom", safe.bottom);
    insets.set("right", safe.right);
    out.set("safeAreaInsets", std::move(insets));
}

}  // namespace platform::ui
