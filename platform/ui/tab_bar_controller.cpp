/*
 * Holds child controllers and shows one at a time above a TabBar along the bottom. selectedIndex_
 * alone decides which child is on show. select() swaps that child's view under the bar, wraps the
 * change in appearance transitions once the controller has appeared, and then refreshTabBar()
 * rebuilds the bar's items and selection from the children. Taps on the bar come in through
 * tapTab(), which asks the delegate first. setViewControllers() reconciles the children with a new
 * list and keeps the current tab on show when it is still there.
 */
#include "platform/ui/tab_bar_controller.hpp"

#include "platform/graphics/screen.hpp"
#include "platform/ui/navigation_controller.hpp"

namespace platform::ui {

TabBarController::TabBarController() : tabBar_(std::make_shared<TabBar>()) {
    // The bar lives no longer than the controller that owns it.
    tabBar_->setTapHandler([this](std::size_t index) { tapTab(index); });
}

TabBarController::~TabBarController() {
    // Someone else may still hold the bar.
    tabBar_->setTapHandler({});
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const {
    // An index past the children, including kNotFound, gives null.
    return selectedIndex_ < children().size() ? children()[selectedIndex_] : nullptr;
}

std::vector<std::shared_ptr<ViewController>> TabBarController::childrenOnShow() const {
    if (auto selected = selectedViewController()) {
        return {selected};
    }
    return {};
}

std::shared_ptr<ViewController> TabBarController::visibleContentController() {
    auto selected = selectedViewController();
    // Descends into the selected tab; with no tab, this controller is itself the visible content.
    return selected ? selected->visibleContentController() : shared_from_this();
}

std::shared_ptr<NavigationController> TabBarController::moreNavigationController() {
    // Made once, on first request, and kept.
    if (!more_) {
        more_ = std::make_shared<NavigationController>();
    }
    return more_;
}

void TabBarController::refreshTabBar() {
    std::vector<std::shared_ptr<TabBarItem>> items;
    for (const auto& child : children()) {
        auto item = child->tabBarItem();
        // A stack without a title of its own shows its root's, as the platform does.
        if (!item->title) {
            if (auto nav = std::dynamic_pointer_cast<NavigationController>(child);
                nav && !nav->viewControllers().empty()) {
                item->title = nav->viewControllers().front()->title();
            }
        }
        items.push_back(item);
    }
    tabBar_->setItems(items);
    auto selected = selectedViewController();
    // With no selection the bar is given null, so no item shows as selected.
    tabBar_->setSelectedItem(selected ? selected->tabBarItem() : nullptr);
}

void TabBarController::loadView() {
    auto root = std::make_shared<View>(graphics::Screen::main().bounds);
    root->setBackgroundColor(graphics::Color::systemBackground());
    setView(root);
    root->addSubview(tabBar_);
    if (auto selected = selectedViewController()) {
        // Index 0 puts the content under the bar, which was added first.
        root->insertSubview(selected->view(), 0);
    }
}

void TabBarController::layoutContainedViews() {
    auto root = viewIfLoaded();
    if (!root) {
        return;
    }
    const graphics::Rect b = root->bounds();
    // The bar grows by the bottom safe area: 49 + 34 gives 83.
    const double barHeight = TabBar::kHeight + root->safeAreaInsets().bottom;
    bool hideBar = false;
    auto selected = selectedViewController();
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(selected)) {
        const auto& stack = nav->viewControllers();
        // The root (the first element) is skipped, so the bar hides only while a controller pushed
        // above the root asks for it; an empty stack adds 0 and finds nothing.
        hideBar = std::any_of(stack.begin() + (stack.empty() ? 0 : 1), stack.end(),
                              [](const auto& vc) { return vc->hidesBottomBarWhenPushed(); });
    }
    tabBar_->setHidden(hideBar);
    tabBar_->setFrame(graphics::Rect(b.x(), b.maxY() - barHeight, b.width(), barHeight));
    if (selected) {
        if (auto content = selected->viewIfLoaded()) {
            // The content takes the full height while the bar is hidden and otherwise stops at the
            // bar's top edge.
            content->setFrame(graphics::Rect(b.x(), b.y(), b.width(),
                                             hideBar ? b.height() : b.height() - barHeight));
        }
    }
}

void TabBarController::select(std::size_t index, bool animated) {
    // Re-selecting the current tab or passing an out-of-range index does nothing, and no
    // transitions are sent.
    if (index >= children().size() || index == selectedIndex_) {
        return;
    }
    auto from = selectedViewController();
    auto to = children()[index];
    // Appearance callbacks are sent only when this controller is on screen; otherwise the views
    // are only swapped.
    const bool onShow = appearState() == AppearState::appeared;
    if (onShow) {
        if (from) {
            from->beginAppearanceTransition(false, animated);
        }
        to->beginAppearanceTransition(true, animated);
    }
    // Set before the view swap and layout, so selectedViewController() already returns the new tab
    // during them.
    selectedIndex_ = index;
    if (auto root = viewIfLoaded()) {
        if (from) {
            if (auto v = from->viewIfLoaded()) {
                v->removeFromSuperview();
            }
        }
        root->insertSubview(to->view(), 0);
        root->setNeedsLayout();
        // Laid out at once, so the new view is sized before endAppearanceTransition() runs.
        root->layoutIfNeeded();
    }
    refreshTabBar();
    if (onShow) {
        if (from) {
            from->endAppearanceTransition();
        }
        to->endAppearanceTransition();
    }
}

void TabBarController::setSelectedIndex(std::size_t index) {
    select(index, false);
}

void TabBarController::setSelectedViewController(
    const std::shared_ptr<ViewController>& controller) {
    auto it = std::find(children().begin(), children().end(), controller);
    if (it != children().end()) {
        select(static_cast<std::size_t>(it - children().begin()), false);
    }
}

bool TabBarController::tapTab(std::size_t index) {
    if (index >= children().size()) {
        return false;
    }
    auto target = children()[index];
    // A tab whose item is disabled cannot be tapped, and the delegate is not asked.
    if (!target->tabBarItem()->isEnabled) {
        return false;
    }
    auto d = delegate();
    if (d && !d->shouldSelect(*this, *target)) {
        return false;
    }
    // Tapping the tab already on show pops its navigation stack back to the root.
    if (index == selectedIndex_) {
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(target)) {
            nav->popToRootViewController(true);
        }
    } else {
        select(index, false);
    }
    // didSelect() is sent for a re-tap as well as for a change of tab.
    if (d) {
        d->didSelect(*this, *target);
    }
    return true;
}

void TabBarController::setViewControllers(
    const std::vector<std::shared_ptr<ViewController>>& controllers, bool) {
    const std::size_t previousIndex = selectedIndex_;
    auto from = selectedViewController();
    const bool onShow = appearState() == AppearState::appeared;
    // Iterates over a copy, because removeFromParent() changes children().
    for (const auto& child : std::vector(children())) {
        if (std::find(controllers.begin(), controllers.end(), child) == controllers.end()) {
            if (child == from && onShow) {
                child->beginAppearanceTransition(false, false);
            }
            // Only the tab on show has its view in this hierarchy, so only its view is taken out.
            if (auto v = child->viewIfLoaded(); v && child == from) {
                v->removeFromSuperview();
            }
            child->willMove(nullptr);
            child->removeFromParent();
            if (child == from && onShow) {
                child->endAppearanceTransition();
            }
        }
    }
    for (const auto& controller : controllers) {
        // Null entries, and controllers that are already children here, are not added again.
        if (controller && controller->parent().get() != this) {
            addChild(controller);
            controller->didMove(this);
        }
    }
    std::vector<std::shared_ptr<ViewController>> ordered;
    for (const auto& controller : controllers) {
        if (controller) {
            ordered.push_back(controller);
        }
    }
    reorderChildren(ordered);
    // Cleared so the old position is no longer taken for the current tab; the branch below sets it
    // again.
    selectedIndex_ = kNotFound;
    if (!ordered.empty()) {
        // If the old tab is gone, the old index is reused when it still fits: index 2 with 2 new
        // tabs falls back to 0.
        std::size_t index = previousIndex < ordered.size() ? previousIndex : 0;
        // The controller on show stays on show when it is still a tab.
        auto it = std::find(ordered.begin(), ordered.end(), from);
        if (it != ordered.end()) {
            selectedIndex_ = static_cast<std::size_t>(it - ordered.begin());
        } else {
            select(index, false);
        }
    }
    refreshTabBar();
    if (auto root = viewIfLoaded()) {
        root->setNeedsLayout();
    }
}

unsigned TabBarController::supportedInterfaceOrientations() const {
    // Rotation follows the tab on show, and falls back to the base rules when there is none.
    auto selected = selectedViewController();
    return selected ? selected->supportedInterfaceOrientations()
                    : ViewController::supportedInterfaceOrientations();
}

bool TabBarController::shouldAutorotate() const {
    auto selected = selectedViewController();
    return selected ? selected->shouldAutorotate() : ViewController::shouldAutorotate();
}

}  // namespace platform::ui
