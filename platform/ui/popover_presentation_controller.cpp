#include "platform/ui/popover_presentation_controller.hpp"

#include <algorithm>

#include "platform/ui/view.hpp"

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

graphics::Rect PopoverPresentationController::frameInWindow(graphics::Size contentSize,
                                                            const graphics::Rect& windowBounds) {
    graphics::Rect anchor(windowBounds.midX(), windowBounds.midY(), 0, 0);
    if (auto view = sourceView()) {
        anchor = view->convert(sourceRect_, nullptr);
    }
    constexpr double kArrow = 13;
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
    x = std::clamp(x, windowBounds.minX(),
                   std::max(windowBounds.minX(), windowBounds.maxX() - width));
    y = std::clamp(y, windowBounds.minY(),
                   std::max(windowBounds.minY(), windowBounds.maxY() - height));
    return graphics::Rect(x, y, width, height);
}

}  // namespace platform::ui
