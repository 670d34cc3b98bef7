/*
 * Lays out two child controllers, a primary and a secondary, by a display mode that is worked out
 * afresh from the width class, the shape of the view and the preferred mode. columnsOnShow decides
 * which children have their views in the root. Mode changes and device turns compare the columns
 * on show before and after, and send appearance calls only to the columns that came or went.
 * shownMode_ remembers the mode last put into effect, so layout can notice a turn. While the
 * primary floats, a clear cover over the secondary hides it again on a tap.
 */
#include "platform/ui/split_view_controller.hpp"

#include <algorithm>

#include "platform/graphics/screen.hpp"
#include "platform/ui/gesture_recognizer.hpp"
#include "platform/ui/navigation_controller.hpp"

namespace platform::ui {

SplitViewController::SplitViewController() = default;

std::shared_ptr<ViewController> SplitViewController::primaryViewController() const {
    // The first child is the primary and the second the secondary; when there are fewer children,
    // the missing ones come back null.
    return children().empty() ? nullptr : children().front();
}

std::shared_ptr<ViewController> SplitViewController::secondaryViewController() const {
    return children().size() < 2 ? nullptr : children()[1];
}

bool SplitViewController::isCollapsed() const {
    return traitCollection().horizontalSizeClass == graphics::SizeClass::compact;
}

bool SplitViewController::isUpright() const {
    const graphics::Rect b =
        viewIfLoaded() ? viewIfLoaded()->bounds() : graphics::Screen::main().bounds;
    return b.height() > b.width();
}

SplitDisplayMode SplitViewController::displayMode() const {
    // Compact width takes precedence over any preferred mode and reports secondaryOnly, even
    // though columnsOnShow then puts the primary on show.
    if (isCollapsed()) {
        return SplitDisplayMode::secondaryOnly;
    }
    // Automatic mode resolves by shape: a wide screen gives both columns side by side, while an
    // upright one gives the secondary alone, or the primary over it while overlay_ is set. For
    // example, bounds of 1024 by 768 give oneBesideSecondary, and 768 by 1024 with overlay_ false
    // give secondaryOnly.
    if (preferredMode_ == SplitDisplayMode::automatic) {
        if (!isUpright()) {
            return SplitDisplayMode::oneBesideSecondary;
        }
        return overlay_ ? SplitDisplayMode::oneOverSecondary : SplitDisplayMode::secondaryOnly;
    }
    return preferredMode_;
}

std::vector<std::shared_ptr<ViewController>> SplitViewController::columnsOnShow() const {
    std::vector<std::shared_ptr<ViewController>> shown;
    auto primary = primaryViewController();
    auto secondary = secondaryViewController();
    // When collapsed, only the primary's view goes into the tree, and layout makes it fill the
    // bounds.
    if (isCollapsed()) {
        if (primary) {
            shown.push_back(primary);
        }
        return shown;
    }
    if (primary && displayMode() != SplitDisplayMode::secondaryOnly) {
        shown.push_back(primary);
    }
    if (secondary) {
        shown.push_back(secondary);
    }
    return shown;
}

std::vector<std::shared_ptr<ViewController>> SplitViewController::childrenOnShow() const {
    return columnsOnShow();
}

std::shared_ptr<ViewController> SplitViewController::visibleContentController() {
    auto shown = columnsOnShow();
    // The last column on show, which is the secondary when there is one, is asked for its own
    // visible content; when nothing is on show, the split answers for itself.
    return shown.empty() ? shared_from_this() : shown.back()->visibleContentController();
}

void SplitViewController::setViewControllers(
    const std::vector<std::shared_ptr<ViewController>>& controllers) {
    // Appearance calls go out only when the split itself has appeared.
    const bool onShow = appearState() == AppearState::appeared;
    // The loop runs over a copy, because removeFromParent changes children() while it runs.
    for (const auto& child : std::vector(children())) {
        if (std::find(controllers.begin(), controllers.end(), child) == controllers.end()) {
            if (onShow) {
                child->beginAppearanceTransition(false, false);
            }
            if (auto v = child->viewIfLoaded()) {
                v->removeFromSuperview();
            }
            child->willMove(nullptr);
            child->removeFromParent();
            if (onShow) {
                child->endAppearanceTransition();
            }
        }
    }
    std::vector<std::shared_ptr<ViewController>> ordered;
    for (const auto& controller : controllers) {
        // Null entries are skipped, and a controller that is already a child is not added twice;
        // reorderChildren then puts the children in the given order.
        if (controller) {
            if (controller->parent().get() != this) {
                addChild(controller);
                controller->didMove(this);
            }
            ordered.push_back(controller);
        }
    }
    reorderChildren(ordered);
    if (auto root = viewIfLoaded()) {
        for (const auto& column : columnsOnShow()) {
            if (column->view()->superview() != root) {
                root->addSubview(column->view());
            }
        }
        root->setNeedsLayout();
        root->layoutIfNeeded();
    }
    if (onShow) {
        for (const auto& column : columnsOnShow()) {
            column->beginAppearanceTransition(true, false);
            column->endAppearanceTransition();
        }
    }
}

void SplitViewController::changeMode(SplitDisplayMode preferred, bool overlay) {
    // The mode and the columns are captured before the preferred mode and overlay change, so that
    // showColumnsFor can tell which columns came and which went.
    const SplitDisplayMode before = displayMode();
    const auto shownBefore = columnsOnShow();
    preferredMode_ = preferred;
    overlay_ = overlay;
    showColumnsFor(before, shownBefore, true);
}

void SplitViewController::showColumnsFor(
    SplitDisplayMode before, const std::vector<std::shared_ptr<ViewController>>& shownBefore,
    bool layOut) {
    const SplitDisplayMode after = displayMode();
    // shownMode_ is updated even when nothing changed, so layoutContainedViews then sees the mode
    // as already in effect.
    shownMode_ = after;
    // When the mode in force stays the same, there is no delegate call and no view moves; this
    // happens, for example, when the preferred mode is set to the one automatic already gave.
    if (before == after) {
        return;
    }
    if (auto d = delegate()) {
        d->willChangeTo(*this, after);
    }
    const auto shownAfter = columnsOnShow();
    const bool onShow = appearState() == AppearState::appeared;
    auto root = viewIfLoaded();
    // Columns that leave disappear first, then new ones are added and appear; columns in both
    // lists are left alone.
    for (const auto& column : shownBefore) {
        if (std::find(shownAfter.begin(), shownAfter.end(), column) == shownAfter.end()) {
            if (onShow) {
                column->beginAppearanceTransition(false, false);
            }
            if (auto v = column->viewIfLoaded()) {
                v->removeFromSuperview();
            }
            if (onShow) {
                column->endAppearanceTransition();
            }
        }
    }
    for (const auto& column : shownAfter) {
        if (std::find(shownBefore.begin(), shownBefore.end(), column) == shownBefore.end()) {
            if (root) {
                root->addSubview(column->view());
            }
            if (onShow) {
                column->beginAppearanceTransition(true, false);
                column->endAppearanceTransition();
            }
        }
    }
    // layOut is false when this is called from layoutContainedViews, where a layout is already
    // running.
    if (root && layOut) {
        root->setNeedsLayout();
        root->layoutIfNeeded();
    }
}

void SplitViewController::setPreferredDisplayMode(SplitDisplayMode mode) {
    changeMode(mode, false);
}

std::shared_ptr<BarButtonItem> SplitViewController::displayModeButtonItem() {
    if (!modeButton_) {
        std::weak_ptr<ViewController> weakSelf = weak_from_this();
        modeButton_ = std::make_shared<BarButtonItem>(
            std::string("Toggle Sidebar"), BarButtonItemStyle::plain, [weakSelf](BarButtonItem&) {
                auto self = std::static_pointer_cast<SplitViewController>(weakSelf.lock());
                // The weak capture stops the button, which the split holds, from keeping the split
                // alive; a collapsed split ignores taps.
                if (!self || self->isCollapsed()) {
                    return;
                }
                const SplitDisplayMode shown = self->displayMode();
                // When upright under automatic, a tap flips overlay_: from secondaryOnly it brings
                // the primary out over the secondary, and from oneOverSecondary it hides it.
                if (self->preferredMode_ == SplitDisplayMode::automatic && self->isUpright()) {
                    // The automatic mode stays preferred, so a turn brings the columns back.
                    self->changeMode(SplitDisplayMode::automatic,
                                     shown == SplitDisplayMode::secondaryOnly);
                    return;
                }
                // Otherwise the tap switches between secondaryOnly and oneOverSecondary as an
                // explicit preferred mode; for example, oneBesideSecondary on a wide screen goes
                // to secondaryOnly.
                self->changeMode(shown == SplitDisplayMode::secondaryOnly
                                     ? SplitDisplayMode::oneOverSecondary
                                     : SplitDisplayMode::secondaryOnly,
                                 false);
            });
    }
    return modeButton_;
}

void SplitViewController::showDetailViewController(
    const std::shared_ptr<ViewController>& controller, const std::any& sender) {
    if (!controller) {
        return;
    }
    // The delegate may take over, and only a true return from it stops the split's own handling.
    if (auto d = delegate(); d && d->showDetail(*this, *controller, sender)) {
        return;
    }
    if (isCollapsed()) {
        auto primary = primaryViewController();
        // When collapsed, the detail is pushed onto the primary's stack if the primary is a
        // navigation controller, and presented by the primary otherwise; with no primary, nothing
        // happens.
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(primary)) {
            nav->pushViewController(controller, true);
        } else if (primary) {
            primary->present(controller, true);
        }
        return;
    }
    std::vector<std::shared_ptr<ViewController>> columns;
    if (auto primary = primaryViewController()) {
        columns.push_back(primary);
    }
    // When expanded, the controller becomes the secondary, and any old secondary and any children
    // after it are removed.
    columns.push_back(controller);
    setViewControllers(columns);
}

void SplitViewController::loadView() {
    auto root = std::make_shared<View>(graphics::Screen::main().bounds);
    root->setBackgroundColor(graphics::Color::separator());
    setView(root);
    shownMode_ = displayMode();
    for (const auto& column : columnsOnShow()) {
        root->addSubview(column->view());
    }
}

void SplitViewController::layoutContainedViews() {
    auto root = viewIfLoaded();
    if (!root) {
        return;
    }
    // A new shape (the device turned) may call for another mode; a floating primary goes.
    if (const SplitDisplayMode shown = shownMode_; displayMode() != shown) {
        // overlay_ is cleared before showColumnsFor works out the mode again, so after a turn the
        // primary no longer floats.
        overlay_ = false;
        // The columns of the mode shown until now, for the appearance calls.
        std::vector<std::shared_ptr<ViewController>> before;
        // The columns shown until now are read from the view tree, because columnsOnShow already
        // reflects the new shape.
        for (const auto& column : {primaryViewController(), secondaryViewController()}) {
            if (column && column->viewIfLoaded() && column->viewIfLoaded()->superview() == root) {
                before.push_back(column);
            }
        }
        showColumnsFor(shown, before, false);
    }
    placeOverlayCover();
    const graphics::Rect b = root->bounds();
    auto primary = primaryViewController();
    auto secondary = secondaryViewController();
    if (isCollapsed()) {
        if (primary) {
            primary->view()->setFrame(b);
        }
        return;
    }
    // The primary column is never wider than the root; for example, a width of 320 on a root 280
    // wide gives 280.
    const double width = std::min(primaryWidth_, b.width());
    switch (displayMode()) {
        case SplitDisplayMode::secondaryOnly:
            if (secondary) {
                secondary->view()->setFrame(b);
            }
            break;
        case SplitDisplayMode::oneOverSecondary:
            if (secondary) {
                secondary->view()->setFrame(b);
            }
            // The stacking order puts the secondary at the bottom, the cover over it, and the
            // floating primary on top, so taps outside the primary land on the cover.
            if (overlayCover_) {
                overlayCover_->setFrame(b);
                root->bringSubviewToFront(overlayCover_);
            }
            if (primary) {
                primary->view()->setFrame(graphics::Rect(b.x(), b.y(), width, b.height()));
                root->bringSubviewToFront(primary->view());
            }
            break;
        default:
            if (primary) {
                primary->view()->setFrame(graphics::Rect(b.x(), b.y(), width, b.height()));
            }
            if (secondary) {
                // Side by side, a half-point gap lets the root's separator colour show between the
                // columns; for example, a root 1024 wide with a primary of 320 gives the secondary
                // x 320.5 and width 703.5.
                secondary->view()->setFrame(graphics::Rect(b.x() + width + 0.5, b.y(),
                                                           std::max(0.0, b.width() - width - 0.5),
                                                           b.height()));
            }
            break;
    }
}

void SplitViewController::placeOverlayCover() {
    auto root = viewIfLoaded();
    const bool floats = displayMode() == SplitDisplayMode::oneOverSecondary;
    // In every other mode, or before the view loads, the cover is taken out of the tree but kept
    // for reuse.
    if (!root || !floats) {
        if (overlayCover_) {
            overlayCover_->removeFromSuperview();
        }
        return;
    }
    if (!overlayCover_) {
        overlayCover_ = std::make_shared<View>(root->bounds());
        overlayCover_->setBackgroundColor(graphics::Color::clear());
        overlayCover_->setIsAccessibilityElement(false);
        std::weak_ptr<ViewController> weakSelf = weak_from_this();
        overlayCover_->addGestureRecognizer(
            std::make_shared<GestureRecognizer>(GestureKind::tap, [weakSelf](GestureRecognizer&) {
                auto self = std::static_pointer_cast<SplitViewController>(weakSelf.lock());
                // A tap on the cover goes through the mode button, so it hides the primary by the
                // same rules as a tap on the button itself.
                if (self && self->displayMode() == SplitDisplayMode::oneOverSecondary) {
                    self->displayModeButtonItem()->tap();
                }
            }));
    }
    if (overlayCover_->superview() != root) {
        root->addSubview(overlayCover_);
    }
}

}  // namespace platform::ui
