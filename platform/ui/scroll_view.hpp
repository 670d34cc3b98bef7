#pragma once

#include <memory>

#include "platform/ui/view.hpp"

namespace platform::ui {

class ScrollView;

class ScrollViewDelegate {
  public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) {}
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
};

/// A view whose content is larger than its bounds: the content offset is the origin of
/// the bounds. userScroll() acts as the user's drag.
class ScrollView : public View {
  public:
    ScrollView();
    explicit ScrollView(const graphics::Rect& frame);

    graphics::Size contentSize() const { return contentSize_; }
    /// A content that shrinks below the view's place in it brings the view back to its end
    /// (telling the delegate it scrolled); a pull beyond the top is left as it is.
    void setContentSize(graphics::Size size);
    graphics::Point contentOffset() const { return bounds().origin; }
    /// Moves the content in code (tells the delegate it scrolled, as the platform does).
    void setContentOffset(graphics::Point offset, bool animated = false);
    graphics::EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(const graphics::EdgeInsets& insets) { contentInset_ = insets; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    bool showsVerticalScrollIndicator = true;
    bool showsHorizontalScrollIndicator = true;
    bool bounces = true;
    bool alwaysBounceVertical = false;
    /// Times the indicators were flashed.
    int flashCount() const { return flashCount_; }
    void flashScrollIndicators() { ++flashCount_; }

    std::shared_ptr<ScrollViewDelegate> scrollDelegate() const { return scrollDelegate_.lock(); }
    void setScrollDelegate(std::weak_ptr<ScrollViewDelegate> delegate) {
        scrollDelegate_ = std::move(delegate);
    }

    /// Acts as the user dragging the content to `offset`: will-begin, scrolled, did-end.
    bool userScroll(graphics::Point offset);
    /// The offsets the user can reach: from minus the top-left insets to the content's end
    /// (never below the start when the content is smaller than the view).
    graphics::Point clampedOffset(graphics::Point offset) const;

    /// The pointer moves the content with the drag and the wheel, within the reachable
    /// offsets; a drag that goes on beyond the top is remembered as a pull (`pullDistance`).
    bool pointerDragged(graphics::Point delta) override;
    void pointerDragEnded() override;
    bool pointerScrolled(graphics::Point point, graphics::Point delta) override;
    /// The arrow keys scroll a line, the page keys a page.
    bool keyPressed(Key key) override;
    /// How far the current pointer drag has pulled beyond the top, in points.
    double pullDistance() const { return pullDistance_; }

    void describe(ViewDescription& out) const override;

  protected:
    /// Whether the content follows a pull beyond the top (a list with a refresh control),
    /// rather than resting at the top while the pull is only counted.
    virtual bool contentFollowsPull() const { return false; }

  private:
    graphics::Size contentSize_;
    graphics::EdgeInsets contentInset_;
    bool scrollEnabled_ = true;
    int flashCount_ = 0;
    double pullDistance_ = 0;
    std::weak_ptr<ScrollViewDelegate> scrollDelegate_;
};

}  // namespace platform::ui
