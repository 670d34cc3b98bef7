/*
 * Turns mouse presses, moves and releases into taps and drags on the window's views. press records
 * the start. move does nothing until the pointer leaves kTapSlop; then it offers the whole
 * displacement to views from the hit view upward, keeps the first that accepts, and sends it only
 * increments from then on. release runs a last move, then either reports a tap at the press point
 * or ends the drag. wheel offers scaled deltas up the tree under the pointer.
 */
#include "platform/ui/pointer_input.hpp"

#include <cmath>

#include "platform/ui/application.hpp"
#include "platform/ui/window.hpp"

namespace platform::ui {

namespace {

double distance(graphics::Point a, graphics::Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

std::shared_ptr<View> PointerInput::rootView() const {
    // The window is laid out first so hit testing sees current frames.
    auto window = Application::shared().window();
    if (window) {
        window->layoutIfNeeded();
    }
    return window;
}

void PointerInput::press(graphics::Point point) {
    pressedAt_ = point;
    last_ = point;
    dragging_ = false;
    dragTarget_.reset();
}

void PointerInput::move(graphics::Point point) {
    if (!pressedAt_) {
        return;
    }
    if (!dragging_) {
        // Example: a move 3 right and 4 down is 5 points away, under the 6-point slop, so it is
        // still a tap.
        if (distance(point, *pressedAt_) < kTapSlop) {
            return;
        }
        dragging_ = true;
        const graphics::Point delta{point.x - pressedAt_->x, point.y - pressedAt_->y};
        last_ = point;
        auto root = rootView();
        // The hit test uses the press point, not the current one. If no view accepts, dragging_
        // stays true with no target, so the release reports no tap.
        for (auto view = root ? root->hitTest(*pressedAt_) : nullptr; view;
             view = view->superview()) {
            if (view->pointerDragged(delta)) {
                dragTarget_ = view;
                return;
            }
        }
        return;
    }
    const graphics::Point delta{point.x - last_.x, point.y - last_.y};
    last_ = point;
    if (auto target = dragTarget_.lock()) {
        target->pointerDragged(delta);
    }
}

void PointerInput::release(graphics::Point point) {
    if (!pressedAt_) {
        return;
    }
    // The release point goes through move first, so a release beyond the slop becomes a drag even
    // with no move before it.
    move(point);
    const auto pressedAt = *pressedAt_;
    pressedAt_.reset();
    if (!dragging_) {
        if (tap_) {
            tap_(pressedAt);
        }
        return;
    }
    if (auto target = dragTarget_.lock()) {
        target->pointerDragEnded();
    }
    dragTarget_.reset();
    dragging_ = false;
}

bool PointerInput::wheel(graphics::Point point, graphics::Point notches) {
    // Example: one notch down is a delta of 40 points in y.
    const graphics::Point delta{notches.x * kPointsPerNotch, notches.y * kPointsPerNotch};
    auto root = rootView();
    for (auto view = root ? root->hitTest(point) : nullptr; view; view = view->superview()) {
        // Each view gets the point in its own coordinates; the first to take the delta ends the
        // search.
        if (view->pointerScrolled(view->convertFromWindow(point), delta)) {
            return true;
        }
    }
    return false;
}

void PointerInput::drag(graphics::Point from, graphics::Point to) {
    press(from);
    // A single move: 6 points or more makes a drag; a shorter one becomes a tap at from.
    move(to);
    release(to);
}

}  // namespace platform::ui
