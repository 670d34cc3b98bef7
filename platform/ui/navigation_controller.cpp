/*
 * Keeps a stack of child controllers whose last element is on show, and sends every stack change
 * through transition. transition swaps the content views, runs the appearance callbacks and
 * delegate calls, detaches removed children and calls refreshBars. refreshBars gives the bar the
 * top item and a back title taken from the controller below it, and fills the toolbar; both then
 * ask the root view for layout. layoutContainedViews answers that by stacking bar, optional search
 * bar, content and toolbar from top to bottom. Views are touched only once the root view is
 * loaded; before that a stack change updates only the children and the bars.
 */
#include "platform/ui/navigation_controller.hpp"

#include <algorithm>

#include "platform/graphics/screen.hpp"
#include "platform/ui/search_controller.hpp"

namespace platform::ui {

NavigationController::NavigationController() {
    // The bar and toolbar exist before the view loads, so refreshBars can fill them at any time;
    // the toolbar starts hidden to match toolbarHidden_ starting true.
    bar_ = std::make_shared<NavigationBar>();
    toolbar_ = std::make_shared<Toolbar>();
    toolbar_->setHidden(true);
}

std::shared_ptr<NavigationController> NavigationController::create(
    std::shared_ptr<ViewController> root) {
    auto nav = std::make_shared<NavigationController>();
    // A null root leaves the stack empty.
    if (root) {
        nav->setViewControllers({std::move(root)}, false);
    }
    return nav;
}

std::shared_ptr<NavigationBar> NavigationController::navigationBar() {
    return bar_;
}

std::shared_ptr<Toolbar> NavigationController::toolbar() {
    return toolbar_;
}

std::shared_ptr<GestureRecognizer> NavigationController::interactivePopGestureRecognizer() {
    // The recognizer is made once, on first request, and added to the root view then.
    if (!popGesture_) {
        // A weak capture, so popGesture_, which this controller holds, does not keep the
        // controller alive through its own callback.
        std::weak_ptr<ViewController> weakSelf = weak_from_this();
        popGesture_ = std::make_shared<GestureRecognizer>(
            GestureKind::screenEdgePan, [weakSelf](GestureRecognizer& g) {
                auto self = std::static_pointer_cast<NavigationController>(weakSelf.lock());
                // Pops only once the swipe has ended and there is a controller below the top; at
                // the root the gesture does nothing.
                if (self && g.state() == GestureState::ended && self->children().size() > 1) {
                    self->popViewController(true);
                }
            });
        view()->addGestureRecognizer(popGesture_);
    }
    return popGesture_;
}

std::shared_ptr<ViewController> NavigationController::topViewController() const {
    return children().empty() ? nullptr : children().back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
    // A presentation by the top controller wins when it differs from this controller's own;
    // otherwise this controller's presentation, otherwise the top. For example, if the top
    // presents A and this controller presents nothing, A is returned.
    auto top = topViewController();
    if (top && top->presentedViewController() &&
        top->presentedViewController() != presentedViewController()) {
        return top->presentedViewController();
    }
    if (auto presented = presentedViewController()) {
        return presented;
    }
    return top;
}

std::shared_ptr<ViewController> NavigationController::visibleContentController() {
    auto top = topViewController();
    // With an empty stack this controller is itself the content.
    return top ? top->visibleContentController() : shared_from_this();
}

std::vector<std::shared_ptr<ViewController>> NavigationController::childrenOnShow() const {
    if (auto top = topViewController()) {
        return {top};
    }
    return {};
}

void NavigationController::loadView() {
    auto root = std::make_shared<View>(graphics::Screen::main().bounds);
    root->setBackgroundColor(graphics::Color::systemBackground());
    setView(root);
    // The toolbar and then the bar are added, and the top view is inserted at index 0, so content
    // always lies beneath both bars; frames come later from layoutContainedViews.
    root->addSubview(toolbar_);
    root->addSubview(bar_);
    if (auto top = topViewController()) {
        root->insertSubview(top->view(), 0);
    }
}

void NavigationController::layoutContainedViews() {
    auto root = viewIfLoaded();
    if (!root) {
        return;
    }
    // Example: bounds height 800 with a safe top of 47 puts the bar at 47 to 91 (kHeight 44), so
    // content starts at 91 unless a search bar pushes it lower.
    const graphics::Rect b = root->bounds();
    const graphics::EdgeInsets safe = root->safeAreaInsets();
    double top = b.minY();
    bar_->setHidden(barHidden_);
    if (!barHidden_) {
        bar_->setFrame(graphics::Rect(b.x(), b.y() + safe.top, b.width(), NavigationBar::kHeight));
        top = bar_->frame().maxY();
    }
    // The top item's search controller shows its bar under the navigation bar, where the
    // user taps it to type.
    std::shared_ptr<View> searchBar;
    // A search bar is shown only while the navigation bar is visible.
    if (auto shown = topViewController(); shown && !barHidden_) {
        if (auto search = std::dynamic_pointer_cast<SearchController>(
                shown->navigationItem().searchController)) {
            searchBar = search->searchBar();
        }
    }
    // The old search bar is removed only if it is still a subview of root, so one that was moved
    // elsewhere is not pulled out.
    if (searchBar_ != searchBar) {
        if (searchBar_ && searchBar_->superview() == root) {
            searchBar_->removeFromSuperview();
        }
        searchBar_ = searchBar;
        if (searchBar_) {
            root->addSubview(searchBar_);
        }
    }
    if (searchBar_) {
        // Keeps the search bar's own height when it has one, else 56.
        const double height = searchBar_->frame().height() > 0 ? searchBar_->frame().height() : 56;
        searchBar_->setFrame(graphics::Rect(b.x(), top, b.width(), height));
        top += height;
    }
    double bottom = b.maxY();
    toolbar_->setHidden(toolbarHidden_);
    if (!toolbarHidden_) {
        // The toolbar grows by the bottom safe inset so its items sit above that inset.
        const double h = Toolbar::kHeight + safe.bottom;
        toolbar_->setFrame(graphics::Rect(b.x(), b.maxY() - h, b.width(), h));
        bottom = toolbar_->frame().minY();
    }
    if (auto controller = topViewController()) {
        if (auto content = controller->viewIfLoaded()) {
            // Clamped at zero so bars taller than the bounds never give the content a negative
            // height; an unloaded content view is left alone.
            content->setFrame(graphics::Rect(b.x(), top, b.width(), std::max(0.0, bottom - top)));
        }
    }
}

void NavigationController::refreshBars() {
    auto top = topViewController();
    std::optional<std::string> backTitle;
    // The back title comes from the controller second from the top: its backButtonTitle, else its
    // back item's title, else its title, else "Back". At the root it stays empty and the bar shows
    // no back button.
    if (children().size() > 1) {
        const auto& previous = children()[children().size() - 2];
        const NavigationItem& item = previous->navigationItem();
        if (item.backButtonTitle) {
            backTitle = item.backButtonTitle;
        } else if (item.backBarButtonItem && item.backBarButtonItem->title()) {
            backTitle = item.backBarButtonItem->title();
        } else {
            backTitle = item.title.value_or("Back");
        }
    }
    bar_->showItem(top, backTitle);
    // An empty stack empties the toolbar.
    toolbar_->setItems(top ? top->toolbarItems() : std::vector<std::shared_ptr<BarButtonItem>>{});
    if (auto root = viewIfLoaded()) {
        root->setNeedsLayout();
    }
}

void NavigationController::setNavigationBarHidden(bool hidden, bool) {
    // The animated flag is ignored; the change shows at the next layout.
    barHidden_ = hidden;
    if (auto root = viewIfLoaded()) {
        root->setNeedsLayout();
    }
}

void NavigationController::setToolbarHidden(bool hidden, bool) {
    toolbarHidden_ = hidden;
    if (auto root = viewIfLoaded()) {
        root->setNeedsLayout();
    }
}

void NavigationController::transition(const std::shared_ptr<ViewController>& from,
                                      const std::shared_ptr<ViewController>& to, bool animated,
                                      const std::vector<std::shared_ptr<ViewController>>& removed) {
    // Appearance callbacks run only while this controller has appeared; the new top's view is
    // loaded first so it can be inserted below.
    const bool onShow = appearState() == AppearState::appeared;
    if (to && onShow) {
        to->loadViewIfNeeded();
    }
    // Removed children are flagged as moving from the parent before any callback, so they see the
    // flag during their disappearance.
    for (const auto& gone : removed) {
        gone->setMovingFromParent(true);
    }
    // Same top on both ends, as when setViewControllers drops controllers below an unchanged top:
    // the removed ones are detached and the bars refreshed, with no appearance or delegate calls.
    if (from == to) {
        for (const auto& gone : removed) {
            gone->willMove(nullptr);
            gone->removeFromParent();
            gone->setMovingFromParent(false);
        }
        refreshBars();
        return;
    }
    if (onShow) {
        if (from) {
            from->beginAppearanceTransition(false, animated);
        }
        if (to) {
            to->beginAppearanceTransition(true, animated);
        }
    }
    if (auto d = delegate(); d && to) {
        d->willShow(*this, *to, animated);
    }
    if (auto root = viewIfLoaded()) {
        if (from) {
            if (auto v = from->viewIfLoaded()) {
                v->removeFromSuperview();
            }
        }
        if (to) {
            // Index 0 keeps the new content below the bar, search bar and toolbar.
            root->insertSubview(to->view(), 0);
        }
    }
    for (const auto& gone : removed) {
        gone->willMove(nullptr);
        gone->removeFromParent();
    }
    refreshBars();
    // Laying out before the appearance ends gives the new view its frame before
    // endAppearanceTransition and didShow run.
    if (auto root = viewIfLoaded()) {
        root->layoutIfNeeded();
    }
    if (onShow) {
        if (from) {
            from->endAppearanceTransition();
        }
        if (to) {
            to->endAppearanceTransition();
        }
    }
    for (const auto& gone : removed) {
        gone->setMovingFromParent(false);
    }
    if (auto d = delegate(); d && to) {
        d->didShow(*this, *to, animated);
    }
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller,
                                              bool animated) {
    // Null controllers and ones already in the stack are ignored, so a controller appears at most
    // once per push.
    if (!controller ||
        std::find(children().begin(), children().end(), controller) != children().end()) {
        return;
    }
    auto from = topViewController();
    // Added before transition, so topViewController already returns it when refreshBars runs.
    addChild(controller);
    controller->setMovingToParent(true);
    transition(from, controller, animated, {});
    controller->didMove(this);
    controller->setMovingToParent(false);
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
    // The root cannot be popped; the result is null.
    if (children().size() < 2) {
        return nullptr;
    }
    auto popped = children().back();
    auto to = children()[children().size() - 2];
    // The popped controller is both the one leaving the screen and the one detached.
    transition(popped, to, animated, {popped});
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& controller, bool animated) {
    auto it = std::find(children().begin(), children().end(), controller);
    // Returns empty when the controller is not in the stack or is already the top.
    if (it == children().end() || it + 1 == children().end()) {
        return {};
    }
    // Everything above the target, in stack order, is detached and returned.
    std::vector<std::shared_ptr<ViewController>> removed(it + 1, children().end());
    auto from = children().back();
    transition(from, controller, animated, removed);
    return removed;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(
    bool animated) {
    if (children().empty()) {
        return {};
    }
    // Pops everything above the bottom controller.
    return popToViewController(children().front(), animated);
}

void NavigationController::setViewControllers(
    const std::vector<std::shared_ptr<ViewController>>& controllers, bool animated) {
    auto from = topViewController();
    std::vector<std::shared_ptr<ViewController>> removed;
    // Current children missing from the new list are detached by transition.
    for (const auto& child : children()) {
        if (std::find(controllers.begin(), controllers.end(), child) == controllers.end()) {
            removed.push_back(child);
        }
    }
    std::vector<std::shared_ptr<ViewController>> added;
    for (const auto& controller : controllers) {
        // Only non-null controllers not already children of this one are added; they get didMove
        // only after the final order is set.
        if (controller && controller->parent().get() != this) {
            addChild(controller);
            added.push_back(controller);
        }
    }
    // An empty list moves from the old top to nothing.
    auto to = controllers.empty() ? nullptr : controllers.back();
    transition(from, to, animated, removed);
    // The stack takes the given order.
    std::vector<std::shared_ptr<ViewController>> ordered;
    for (const auto& controller : controllers) {
        if (controller) {
            ordered.push_back(controller);
        }
    }
    reorderChildren(ordered);
    // Refreshed again after reordering, since the refresh inside transition ran with the old order
    // and could take the back title from the wrong controller.
    refreshBars();
    for (const auto& controller : added) {
        controller->didMove(this);
    }
}

void NavigationController::preferredContentSizeDidChange(ViewController& child) {
    // Only the top controller's preferred size passes up.
    if (topViewController().get() == &child) {
        setPreferredContentSize(child.preferredContentSize());
    }
}

unsigned NavigationController::supportedInterfaceOrientations() const {
    auto top = topViewController();
    // An empty stack falls back to the base behaviour.
    return top ? top->supportedInterfaceOrientations()
               : ViewController::supportedInterfaceOrientations();
}

bool NavigationController::shouldAutorotate() const {
    auto top = topViewController();
    return top ? top->shouldAutorotate() : ViewController::shouldAutorotate();
}

}  // namespace platform::ui
