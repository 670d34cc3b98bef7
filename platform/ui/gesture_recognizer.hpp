#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/graphics/geometry.hpp"

namespace platform::ui {

class View;
class GestureRecognizer;

enum class GestureKind { tap, longPress, pan, swipe, pinch, screenEdgePan, other };
enum class GestureState { possible, began, changed, ended, cancelled, failed };

/// What a gesture recognizer asks before acting; every answer has the platform default.
class GestureRecognizerDelegate {
  public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
    virtual bool shouldReceiveTouch(GestureRecognizer&, graphics::Point) { return true; }
    virtual bool shouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) {
        return false;
    }
    virtual bool shouldRequireFailure(GestureRecognizer&, GestureRecognizer&) { return false; }
    /// Whether the recognizer (first) waits for the other one (second) to fail.
    virtual bool shouldBeRequiredToFail(GestureRecognizer&, GestureRecognizer&) { return false; }
};

/// A gesture recognizer attached to a view. It does not read touches itself: the input
/// dispatcher tells it when the user made its gesture through recognize(), which consults
/// the delegate and calls the actions.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
  public:
    using Action = std::function<void(GestureRecognizer&)>;

    explicit GestureRecognizer(GestureKind kind, Action action = {});
    virtual ~GestureRecognizer() = default;

    GestureKind kind() const { return kind_; }
    void addAction(Action action) { actions_.push_back(std::move(action)); }

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    GestureState state() const { return state_; }
    std::shared_ptr<View> view() const { return view_.lock(); }

    std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    int numberOfTapsRequired = 1;
    double minimumPressDuration = 0.5;
    bool cancelsTouchesInView = true;

    graphics::Point location() const { return location_; }
    graphics::Point translation() const { return translation_; }
    void setTranslation(graphics::Point translation) { translation_ = translation; }
    graphics::Point velocity() const { return velocity_; }

    /// The user made the gesture: unless disabled or refused by the delegate, moves to
    /// `state` and calls the actions. Returns whether the actions ran.
    bool recognize(GestureState state = GestureState::ended, graphics::Point location = {},
                   graphics::Point translation = {}, graphics::Point velocity = {});

  private:
    friend class View;
    GestureKind kind_;
    std::vector<Action> actions_;
    bool enabled_ = true;
    GestureState state_ = GestureState::possible;
    std::weak_ptr<View> view_;
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    graphics::Point location_;
    graphics::Point translation_;
    graphics::Point velocity_;
};

}  // namespace platform::ui
