/*
 * Implements recognize, the single entry point through which the input dispatcher drives a
 * recognizer. It checks the enabled flag and, on began and ended only, the delegate. It then
 * stores the state and geometry and runs the actions.
 */
#include "platform/ui/gesture_recognizer.hpp"

namespace platform::ui {

GestureRecognizer::GestureRecognizer(GestureKind kind, Action action) : kind_(kind) {
    if (action) {
        actions_.push_back(std::move(action));
    }
}

bool GestureRecognizer::recognize(GestureState state, graphics::Point location,
                                  graphics::Point translation, graphics::Point velocity) {
    if (!enabled_) {
        return false;
    }
    auto d = delegate();
    // Only began and ended ask the delegate, so changed updates of an accepted gesture are never
    // refused; a refusal marks the recognizer failed.
    if (d && (state == GestureState::began || state == GestureState::ended) &&
        (!d->shouldReceiveTouch(*this, location) || !d->gestureRecognizerShouldBegin(*this))) {
        state_ = GestureState::failed;
        return false;
    }
    state_ = state;
    location_ = location;
    translation_ = translation;
    velocity_ = velocity;
    // Copy: an action may add or remove actions.
    auto actions = actions_;
    for (auto& action : actions) {
        action(*this);
    }
    // The reset to possible comes after the actions, so they still read ended or cancelled.
    if (state == GestureState::ended || state == GestureState::cancelled) {
        state_ = GestureState::possible;
    }
    return true;
}

}  // namespace platform::ui
