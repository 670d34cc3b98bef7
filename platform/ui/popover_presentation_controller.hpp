#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics/color.hpp"
#include "platform/graphics/geometry.hpp"
#include "platform/ui/presentation_controller.hpp"

namespace platform::ui {

class BarButtonItem;
class View;

enum PopoverArrowDirection : unsigned {
    popoverArrowUp = 1,
    popoverArrowDown = 2,
    popoverArrowLeft = 4,
    popoverArrowRight = 8,
    popoverArrowAny = 15,
    popoverArrowUnknown = 0xffffffffu,
};

/// A popover's anchor and options: source view and rectangle (or bar item), permitted
/// arrows, views that stay usable outside it, background.
class PopoverPresentationController : public PresentationController {
  public:
    using PresentationController::PresentationController;

    std::shared_ptr<View> sourceView() const { return sourceView_.lock(); }
    /// The anchor may be set after the presentation (as screens do): the popover moves to it.
    void setSourceView(std::weak_ptr<View> view);
    graphics::Rect sourceRect() const { return sourceRect_; }
    void setSourceRect(const graphics::Rect& rect);
    std::shared_ptr<BarButtonItem> barButtonItem() const { return barButtonItem_.lock(); }
    void setBarButtonItem(std::weak_ptr<BarButtonItem> item);
    unsigned permittedArrowDirections() const { return permittedArrows_; }
    void setPermittedArrowDirections(unsigned arrows);
    std::vector<std::shared_ptr<View>> passthroughViews() const;
    void setPassthroughViews(const std::vector<std::shared_ptr<View>>& views);
    const std::optional<graphics::Color>& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<graphics::Color> color) {
        backgroundColor_ = std::move(color);
    }
    bool canOverlapSourceViewRect() const { return canOverlap_; }
    void setCanOverlapSourceViewRect(bool overlap) { canOverlap_ = overlap; }

    /// The arrow chosen when shown: down below the source when allowed, else the first
    /// permitted direction; none before presentation.
    unsigned arrowDirection() const { return arrowDirection_; }

    /// Where the popover shows in window coordinates for a content size, next to the
    /// source; also chooses the arrow. With no arrow permitted it stands over the middle of
    /// the source (of the screen without one), kept on the screen between the safe area's
    /// sides (a turned phone's sensor housing).
    graphics::Rect frameInWindow(graphics::Size contentSize, const graphics::Rect& windowBounds,
                                 const graphics::EdgeInsets& safeArea = {});
    /// The point of the anchor the arrow touches (window coordinates), as last placed; none
    /// for a popover without an anchor or arrow.
    const std::optional<graphics::Point>& arrowTip() const { return arrowTip_; }
    /// The anchor rectangle the popover was last placed against (window coordinates); none
    /// for a popover without an anchor.
    const std::optional<graphics::Rect>& anchorInWindow() const { return anchorInWindow_; }

  private:
    /// The frame in window coordinates of the bar item the popover is anchored to.
    std::optional<graphics::Rect> barItemAnchor() const;

    std::weak_ptr<View> sourceView_;
    graphics::Rect sourceRect_;
    std::weak_ptr<BarButtonItem> barButtonItem_;
    unsigned permittedArrows_ = popoverArrowAny;
    std::vector<std::weak_ptr<View>> passthrough_;
    std::optional<graphics::Color> backgroundColor_;
    bool canOverlap_ = false;
    unsigned arrowDirection_ = popoverArrowUnknown;
    std::optional<graphics::Point> arrowTip_;
    std::optional<graphics::Rect> anchorInWindow_;
};

}  // namespace platform::ui
