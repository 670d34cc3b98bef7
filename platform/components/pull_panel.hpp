#pragma once

#include <memory>

#include "platform/core/main_queue.hpp"
#include "platform/graphics/geometry.hpp"
#include "platform/ui/gesture_recognizer.hpp"
#include "platform/ui/view.hpp"

namespace platform::components {

class PullPanel;

/// Told when a pull panel has settled opened or closed.
class PullPanelDelegate {
  public:
    virtual ~PullPanelDelegate() = default;
    virtual void pullPanelDidChangeState(PullPanel& panel, bool opened) = 0;
};

/// A panel that slides between a closed and an opened centre (points in its superview),
/// moved by a one-finger drag or toggled by a tap on its handle view. The handle starts as
/// the panel's bottom strip, 40 points high. The tap recognizer sits on the handle; the drag
/// recognizer sits on the panel and begins only where the handle lies, so that a drag
/// starting over a view in front of the handle that leaves it (a page view's vertical drag)
/// still moves the panel. The panel is the drag recognizer's delegate.
///
/// An animated move takes `animationDuration` seconds of the main queue's clock: the centre
/// is set at once, the recognizers stay disabled until the time has passed, then the
/// delegate hears the new state. A move without animation tells the delegate at once.
class PullPanel : public ui::View {
  public:
    explicit PullPanel(const graphics::Rect& frame);
    ~PullPanel() override;
    std::string className() const override { return "PullPanel"; }

    graphics::Point closedCenter() const { return closedCenter_; }
    void setClosedCenter(graphics::Point center) { closedCenter_ = center; }
    graphics::Point openedCenter() const { return openedCenter_; }
    void setOpenedCenter(graphics::Point center) { openedCenter_ = center; }

    bool isOpened() const { return opened_; }
    void setOpened(bool opened, bool animated);

    bool animate = true;
    /// Seconds of an animated move.
    float animationDuration = 0.2f;
    bool toggleOnTap() const { return toggleOnTap_; }
    /// Also enables or disables the tap recognizer.
    void setToggleOnTap(bool toggle);

    std::shared_ptr<ui::View> handleView() const { return handleView_; }
    std::shared_ptr<ui::GestureRecognizer> dragRecognizer() const { return dragRecognizer_; }
    std::shared_ptr<ui::GestureRecognizer> tapRecognizer() const { return tapRecognizer_; }
    /// True from the start of an animated move until it settles.
    bool isAnimating() const { return animating_; }

    std::shared_ptr<PullPanelDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PullPanelDelegate> delegate) { delegate_ = std::move(delegate); }

    void describe(ui::ViewDescription& out) const override;

  private:
    struct Axis {
        bool vertical = true;
        double lower = 0;
        double upper = 0;
    };
    Axis axis() const;
    void handleDrag(ui::GestureRecognizer& recognizer);
    void handleTap(ui::GestureRecognizer& recognizer);
    void settle();
    void didMoveToSuperview() override;
    class Link;

    graphics::Point closedCenter_;
    graphics::Point openedCenter_;
    bool opened_ = false;
    bool toggleOnTap_ = true;
    bool animating_ = false;
    graphics::Point dragStart_;
    std::shared_ptr<ui::View> handleView_;
    std::shared_ptr<ui::GestureRecognizer> dragRecognizer_;
    std::shared_ptr<ui::GestureRecognizer> tapRecognizer_;
    std::shared_ptr<Link> link_;
    std::weak_ptr<PullPanelDelegate> delegate_;
    core::DelayedCall pendingSettle_;
};

}  // namespace platform::components
