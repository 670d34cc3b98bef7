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
    for (const auto& weak : passthrough_) {
        if (auto view = weak.lock()) {
            views.push_back(view);
        }
    }
    return views;
}

void PopoverPresentationController::setPassthroughViews(
    const std::vector<std::shared_ptr<View>>& views) {
    passthrough_.assign(views.begin(), views.end());
}

std::optional<graphics::Rect> PopoverPresentationController::barItemAnchor() const {
    auto item = barButtonItem();
    if (!item) {
        return std::nullopt;
    }
    if (const auto& custom = item->customView(); custom && custom->window()) {
        return custom->convert(custom->bounds(), nullptr);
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
    for (const auto& bar : ViewSearch::all<Toolbar>(window)) {
        if (auto frame = bar->window() ? bar->frameOfItem(*item) : std::nullopt) {
            return bar->convert(*frame, nullptr);
        }
    }
    for (const auto& bar : ViewSearch::all<NavigationBar>(window)) {
        if (auto frame = bar->window() ? bar->frameOfItem(*item) : std::nullopt) {
            return bar->convert(*frame, nullptr);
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
                                                            const graphics::Rect& windowBounds) {
    graphics::Rect anchor(windowBounds.midX(), windowBounds.midY(), 0, 0);
    if (auto view = sourceView()) {
        anchor = view->convert(sourceRect_, nullptr);
    } else if (auto item = barItemAnchor()) {
        anchor = *item;
    }
    constexpr double kArrow = 13;
    constexpr double kScreenMargin = 8;
    const double width = std::min(contentSize.width, windowBounds.width());
    const double height = std::min(contentSize.height, windowBounds.height());
    double x = anchor.midX() - width / 2;
    double y = anchor.maxY() + kArrow;
    arrowDirection_ = popoverArrowUp;  // the arrow points up at a source above the popover
    const bool fitsBelow = y + height <= windowBounds.maxY();
    if ((permittedArrows_ & popoverArrowUp) == 0 || !fitsBelow) {
        if ((permittedArrows_ & popoverArrowDown) != 0 && anchor.minY() - kArrow - height >= 0) {
            y = anchor.minY() - kArrow - height;
            arrowDirection_ = popoverArrowDown;
        } else if ((permittedArrows_ & popoverArrowLeft) != 0) {
            x = anchor.maxX() + kArrow;
            y = anchor.midY() - height / 2;
            arrowDirection_ = popoverArrowLeft;
        } else if ((permittedArrows_ & popoverArrowRight) != 0) {
            x = anchor.minX() - kArrow - width;
            y = anchor.midY() - height / 2;
            arrowDirection_ = popoverArrowRight;
        } else if (permittedArrows_ == 0) {
            arrowDirection_ = 0;
            x = windowBounds.midX() - width / 2;
            y = windowBounds.midY() - height / 2;
        }
    }
    // A popover keeps a small margin from the screen's edges when it has room for one.
    const double marginX = width + 2 * kScreenMargin <= windowBounds.width() ? kScreenMargin : 0;
    const double marginY = height + 2 * kScreenMargin <= windowBounds.height() ? kScreenMargin : 0;
    x = std::clamp(x, windowBounds.minX() + marginX,
                   std::max(windowBounds.minX() + marginX, windowBounds.maxX() - width - marginX));
    y = std::clamp(y, windowBounds.minY() + marginY,
                   std::max(windowBounds.minY() + marginY, windowBounds.maxY() - height - marginY));
    return graphics::Rect(x, y, width, height);
}

}  // namespace platform::ui
