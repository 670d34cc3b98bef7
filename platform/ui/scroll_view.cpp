/*
 * Implements scrolling by moving the bounds origin, which is the content offset. Code, drag, wheel
 * and keys all end in setContentOffset, which lays out again and tells the delegate. Pointer and
 * key input clamp their target through clampedOffset and move through userScroll, which brackets
 * the move with will-begin and did-end dragging. A drag beyond the top builds up in pullDistance_,
 * which pointerDragEnded resets. contentFollowsPull decides whether the content visibly follows
 * that pull.
 */
#include "platform/ui/scroll_view.hpp"

#include <algorithm>

namespace platform::ui {

ScrollView::ScrollView() {
    setClipsToBounds(true);
}

ScrollView::ScrollView(const graphics::Rect& frame) : View(frame) {
    setClipsToBounds(true);
}

void ScrollView::setContentSize(graphics::Size size) {
    // Only a shrink can leave the offset past the end; growth keeps the offset as it is.
    const bool shrank = size.width < contentSize_.width || size.height < contentSize_.height;
    contentSize_ = size;
    if (!shrank) {
        return;
    }
    // Kept past the end, a shorter list would show an empty screen until scrolled back.
    const graphics::Point offset = contentOffset();
    const graphics::Point reachable = clampedOffset(offset);
    // Taking the min pulls back only an offset past the new end and leaves a pull above the top.
    // For example, y 500 with a new maxY of 300 becomes 300, while y -40 stays -40.
    const graphics::Point kept{std::min(offset.x, reachable.x), std::min(offset.y, reachable.y)};
    if (!(kept == offset)) {
        setContentOffset(kept);
    }
}

void ScrollView::setContentOffset(graphics::Point offset, bool) {
    graphics::Rect b = bounds();
    // An unchanged offset causes no layout pass and no delegate call.
    if (b.origin == offset) {
        return;
    }
    b.origin = offset;
    setBounds(b);
    setNeedsLayout();
    if (auto d = scrollDelegate()) {
        d->scrollViewDidScroll(*this);
    }
}

bool ScrollView::userScroll(graphics::Point offset) {
    if (!scrollEnabled_ || !isUserInteractionEnabled()) {
        return false;
    }
    auto d = scrollDelegate();
    if (d) {
        d->scrollViewWillBeginDragging(*this);
    }
    setContentOffset(offset);
    if (d) {
        d->scrollViewDidEndDragging(*this, false);
    }
    return true;
}

graphics::Point ScrollView::clampedOffset(graphics::Point offset) const {
    const auto size = bounds().size;
    const double minX = -contentInset_.left;
    const double minY = -contentInset_.top;
    // For example, a content height of 1000, no bottom inset and a 400-point view give maxY 600.
    // Content shorter than the view falls back to minY.
    const double maxX = std::max(minX, contentSize_.width + contentInset_.right - size.width);
    const double maxY = std::max(minY, contentSize_.height + contentInset_.bottom - size.height);
    return {std::clamp(offset.x, minX, maxX), std::clamp(offset.y, minY, maxY)};
}

bool ScrollView::pointerDragged(graphics::Point delta) {
    if (!scrollEnabled_ || !isUserInteractionEnabled()) {
        return false;
    }
    // A finger that scrolls the content is no tap on it (a list's row stays unselected).
    touchCancelled();
    // Moving back up first takes back the pull, then scrolls.
    if (pullDistance_ > 0 && delta.y < 0) {
        // For example, with a pull of 30 and a finger moving up 50 (delta.y -50), 30 is taken
        // back, the pull becomes 0, and the remaining -20 scrolls the content.
        const double takenBack = std::min(pullDistance_, -delta.y);
        pullDistance_ -= takenBack;
        delta.y += takenBack;
    }
    // Where the content rests without the pull shown.
    const graphics::Point resting = clampedOffset(contentOffset());
    const graphics::Point wanted{resting.x - delta.x, resting.y - delta.y};
    graphics::Point reached = clampedOffset(wanted);
    // reached.y exceeds wanted.y only when wanted lies above the top, and that overshoot adds to
    // the pull.
    pullDistance_ += std::max(0.0, reached.y - wanted.y);
    if (contentFollowsPull()) {
        // The shown offset sits pullDistance_ above the clamped one, so the content moves with the
        // finger.
        reached.y -= pullDistance_;
    }
    if (!(reached == contentOffset())) {
        userScroll(reached);
    }
    return true;
}

void ScrollView::pointerDragEnded() {
    pullDistance_ = 0;
    // A pulled content springs back to where it may rest.
    const graphics::Point resting = clampedOffset(contentOffset());
    if (contentFollowsPull() && !(resting == contentOffset())) {
        setContentOffset(resting);
    }
}

bool ScrollView::pointerScrolled(graphics::Point, graphics::Point delta) {
    if (!scrollEnabled_ || !isUserInteractionEnabled()) {
        return false;
    }
    const auto reached = clampedOffset({contentOffset().x + delta.x, contentOffset().y + delta.y});
    if (!(reached == contentOffset())) {
        userScroll(reached);
    }
    return true;
}

bool ScrollView::keyPressed(Key key) {
    constexpr double kLine = 40;
    // A page keeps one line of overlap but is never shorter than a line; for example, a 400-point
    // view pages by 360.
    const double page = std::max(kLine, bounds().height() - kLine);
    switch (key) {
        case Key::up:
            return pointerScrolled({}, {0, -kLine});
        case Key::down:
            return pointerScrolled({}, {0, kLine});
        case Key::pageUp:
            return pointerScrolled({}, {0, -page});
        case Key::pageDown:
            return pointerScrolled({}, {0, page});
        default:
            return false;
    }
}

void ScrollView::describe(ViewDescription& out) const {
    View::describe(out);
    out.set("contentSize", contentSize_);
    if (!(contentOffset() == graphics::Point{})) {
        out.set("contentOffset", graphics::Size{contentOffset().x, contentOffset().y});
    }
}

}  // namespace platform::ui
