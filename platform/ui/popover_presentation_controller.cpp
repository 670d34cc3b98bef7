/*
 * Holds a popover's anchor and options and computes where it shows. The setters for the source
 * view, rect, bar item and permitted arrows call refitPresented, so a popover on show moves to
 * match. frameInWindow resolves the anchor (the source view's rect, else the bar item's frame in a
 * toolbar or navigation bar of the presenter's window, else a point at the screen's centre). It
 * then picks a side and stores arrowDirection_, arrowTip_ and anchorInWindow_ for the accessors.
 */
#include "platform/ui/popover_presentation_controller.hpp"

#include <algorithm>

#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/navigation_bar.hpp"
#include "platform/ui/toolbar.hpp"
#include "platform/ui/view.hpp"
#include "platform/ui/view_controller.hpp"
#include "platform/ui/view_search.hpp"
#include "platform/ui/window.hpp"

namespace platform::ui {

std::vector<std::shared_ptr<View>> PopoverPresentationController::passthroughViews() const {
    std::vector<std::shared_ptr<View>> views;
    // Views that have since been released are dropped from the result.
    for (const auto& weak : passthrough_) {
        if (auto view = weak.lock()) {
            views.push_back(view);
        }
    }
    return views;
}

void PopoverPresentationController::setPassthroughViews(
    const std::vector<std::shared_ptr<View>>& views) {
    // Stored weakly, so listing a view here does not keep it alive.
    passthrough_.assign(views.begin(), views.end());
}

std::optional<graphics::Rect> PopoverPresentationController::barItemAnchor() const {
    auto item = barButtonItem();
    if (!item) {
        return std::nullopt;
    }
    // A custom view that is in a window wins, measured where it is drawn.
    if (const auto& custom = item->customView(); custom && custom->window()) {
        return custom->drawnRectInWindow(custom->bounds());
    }
    auto host = presentingViewController();
    auto hostView = host ? host->viewIfLoaded() : nullptr;
    std::shared_ptr<View> window;
    if (hostView) {
        window = hostView->window();
    }
    if (!window) {
        return std::nullopt;
    }
    // Toolbars are searched before navigation bars. The first bar in a window whose frameOfItem
    // finds the item gives the anchor.
    for (const auto& bar : ViewSearch::all<Toolbar>(window)) {
        if (auto frame = bar->window() ? bar->frameOfItem(*item) : std::nullopt) {
            return bar->drawnRectInWindow(*frame);
        }
    }
    for (const auto& bar : ViewSearch::all<NavigationBar>(window)) {
        if (auto frame = bar->window() ? bar->frameOfItem(*item) : std::nullopt) {
            return bar->drawnRectInWindow(*frame);
        }
    }
    return std::nullopt;
}

void PopoverPresentationController::setSourceView(std::weak_ptr<View> view) {
    sourceView_ = std::move(view);
    refitPresented();
}

void PopoverPresentationController::setSourceRect(const graphics::Rect& rect) {
    sourceRect_ = rect;
    refitPresented();
}

void PopoverPresentationController::setBarButtonItem(std::weak_ptr<BarButtonItem> item) {
    barButtonItem_ = std::move(item);
    refitPresented();
}

void PopoverPresentationController::setPermittedArrowDirections(unsigned arrows) {
    permittedArrows_ = arrows;
    refitPresented();
}

graphics::Rect PopoverPresentationController::frameInWindow(graphics::Size contentSize,
                                                            const graphics::Rect& windowBounds,
                                                            const graphics::EdgeInsets& safeArea) {
    // Unanchored, the anchor is a zero-size point at the window's centre.
    graphics::Rect anchor(windowBounds.midX(), windowBounds.midY(), 0, 0);
    bool anchored = false;
    if (auto view = sourceView()) {
        // Where the source is drawn: a scaled bar shows its buttons off their frames.
        anchor = view->drawnRectInWindow(sourceRect_);
        anchored = true;
    } else if (auto item = barItemAnchor()) {
        anchor = *item;
        anchored = true;
    }
    anchorInWindow_ = anchored ? std::optional<graphics::Rect>(anchor) : std::nullopt;
    constexpr double kArrow = 13;
    constexpr double kScreenMargin = 8;
    // An 8-point margin on every side, widened by the safe area's left and right insets; its top
    // and bottom insets are not used.
    const graphics::Rect usable =
        windowBounds.inset({kScreenMargin, kScreenMargin + safeArea.left, kScreenMargin,
                            kScreenMargin + safeArea.right});
    // Content larger than the usable area is shrunk to it.
    const double width = std::min(contentSize.width, usable.width());
    const double height = std::min(contentSize.height, usable.height());

    // The room on each side of the anchor, in the order the arrows are tried: the popover
    // goes on the first side where it fits whole, else on the permitted side with most room,
    // shortened to it; it never covers its anchor.
    struct Side {
        unsigned arrow;
        double room;
    };
    // Each arrow points at the anchor, so "up" means the popover lies below it. Example: usable
    // maxY 800 and anchor maxY 100 give up-room 800 - 100 - 13 = 687.
    const Side sides[] = {
        {popoverArrowUp, usable.maxY() - anchor.maxY() - kArrow},
        {popoverArrowDown, anchor.minY() - kArrow - usable.minY()},
        {popoverArrowLeft, usable.maxX() - anchor.maxX() - kArrow},
        {popoverArrowRight, anchor.minX() - kArrow - usable.minX()},
    };
    const Side* chosen = nullptr;
    if (anchored) {
        for (const auto& side : sides) {
            // Unpermitted sides are skipped. With no side permitted, chosen stays null and the
            // popover gets no arrow.
            if ((permittedArrows_ & side.arrow) == 0) {
                continue;
            }
            const bool vertical = side.arrow == popoverArrowUp || side.arrow == popoverArrowDown;
            if (side.room >= (vertical ? height : width)) {
                chosen = &side;
                break;
            }
            // A side that does not fit is kept only if it has more room than the best so far. The
            // first side that fits whole ends the search, even if it has less room than an earlier
            // one.
            if (chosen == nullptr || side.room > chosen->room) {
                chosen = &side;
            }
        }
    }
    // 0 means no arrow. It replaces the initial "unknown" after the first placement.
    arrowDirection_ = chosen ? chosen->arrow : 0;
    const auto across = [](double centre, double size, double low, double high) {
        // Centres size on centre and clamps it into [low, high - size]. When size exceeds the
        // range, the max pins it to low. Example: centre 20, size 100, range 8..400 gives -30,
        // clamped to 8.
        return std::clamp(centre - size / 2, low, std::max(low, high - size));
    };
    if (chosen == nullptr) {
        // Without an arrow it stands over the middle of its anchor, or of the screen.
        arrowTip_.reset();
        return graphics::Rect(across(anchor.midX(), width, usable.minX(), usable.maxX()),
                              across(anchor.midY(), height, usable.minY(), usable.maxY()), width,
                              height);
    }
    graphics::Rect frame;
    switch (chosen->arrow) {
        case popoverArrowUp: {
            // Room can be negative when the anchor nearly reaches the edge. The clamp keeps the
            // height between 0 and the content's, and the frame starts one arrow length past the
            // anchor.
            const double h = std::clamp(chosen->room, 0.0, height);
            frame = {across(anchor.midX(), width, usable.minX(), usable.maxX()),
                     anchor.maxY() + kArrow, width, h};
            arrowTip_ = graphics::Point{anchor.midX(), anchor.maxY()};
            break;
        }
        case popoverArrowDown: {
            const double h = std::clamp(chosen->room, 0.0, height);
            frame = {across(anchor.midX(), width, usable.minX(), usable.maxX()),
                     anchor.minY() - kArrow - h, width, h};
            arrowTip_ = graphics::Point{anchor.midX(), anchor.minY()};
            break;
        }
        case popoverArrowLeft: {
            const double w = std::clamp(chosen->room, 0.0, width);
            frame = {anchor.maxX() + kArrow,
                     across(anchor.midY(), height, usable.minY(), usable.maxY()), w, height};
            arrowTip_ = graphics::Point{anchor.maxX(), anchor.midY()};
            break;
        }
        // The remaining case is popoverArrowRight: the popover lies to the anchor's left.
        default: {
            const double w = std::clamp(chosen->room, 0.0, width);
            frame = {anchor.minX() - kArrow - w,
                     across(anchor.midY(), height, usable.minY(), usable.maxY()), w, height};
            arrowTip_ = graphics::Point{anchor.minX(), anchor.midY()};
            break;
        }
    }
    return frame;
}

}  // namespace platform::ui
