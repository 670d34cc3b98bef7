#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/geometry.hpp"
#include "platform/ui/input_event.hpp"

namespace platform::ui {

class GestureRecognizer;
class View;
class Window;

/// The one way input reaches the views. Hosts turn their events (a mouse, a script's steps)
/// into touches, keys, text and wheel turns and hand them here; nothing in a host knows
/// what kind of view it reaches.
///
/// A touch goes to the view the hit test finds, the frontmost presentation first: a touch
/// outside a popover or sheet on show dismisses it as the user would (and goes no further);
/// outside an alert it is lost. Along the views from the one hit to the window:
/// - the first view whose touchBegan() takes the touch tracks it (controls highlight and act
///   on touch-up-inside; lists select the row);
/// - a move past the slop is a drag: the deepest pan recognizer that begins, or view that
///   takes pointerDragBegan() (told where the drag started), follows it, and the tracking view is
///   cancelled unless it is the one dragging (a slider's thumb);
/// - a release without a drag is a tap: the deepest of the tracking view and the views with
///   a tap recognizer gets it;
/// - a press held still for the long-press time goes to the deepest long-press recognizer,
///   else to the deepest view whose beginContextMenu() opens one (a right click is such a
///   press).
/// Keys go to the first responder and up its superviews; Escape that nobody takes is the
/// user's way out of the frontmost presentation, Tab moves to the next text field, arrow
/// keys scroll the list last touched. Text goes to the first responder.
class InputDispatcher {
  public:
    /// Moves shorter than this still end in a tap, as a finger's jitter does.
    static constexpr double kTapSlop = 6;
    /// Points of scrolling per wheel notch.
    static constexpr double kPointsPerNotch = 40;
    /// A press held this long is a long press where no recognizer says otherwise.
    static constexpr double kLongPressDuration = 0.5;
    /// A drag's speed is taken over the finger's last samples within this many seconds, so
    /// a release where the last move ended keeps the flick's speed, and a finger that was
    /// held still this long before it lifts has none.
    static constexpr double kVelocityWindow = 0.1;

    /// The window events go to: by default the application's.
    using WindowSource = std::function<std::shared_ptr<Window>()>;
    explicit InputDispatcher(WindowSource window = {});
    ~InputDispatcher();
    InputDispatcher(const InputDispatcher&) = delete;
    InputDispatcher& operator=(const InputDispatcher&) = delete;

    /// One finger's event. Returns whether something took it: for an end, whether the
    /// touch did anything (a control acted, a recognizer fired, a drag moved something, a
    /// presentation went).
    bool touch(const Touch& touch);
    /// Time passing while the finger is held still (a long press is recognised here).
    void hold(double timestamp);
    /// Whether a key press was acted on.
    bool key(Key key);
    /// Whether the first responder took the text; text that is not valid UTF-8 is refused.
    bool text(const std::string& text);
    /// Wheel notches at the point (y > 0: towards the user, so towards the content's end).
    bool wheel(graphics::Point point, graphics::Point notches);

    /// Whole gestures, for scripts: timestamps start at `time`.
    bool tap(graphics::Point point, double time);
    bool longPress(graphics::Point point, double time);
    /// A drag from one point to another over `seconds`, in steps a finger would make; it lifts
    /// a frame after its last move, where that move ended, as a pointer's button does.
    bool drag(graphics::Point from, graphics::Point to, double time, double seconds = 0.25);

    /// Where (window points) the visible view or item that the user knows by `name` (title,
    /// text or accessibility label) shows its centre, the frontmost first; none when no such
    /// thing is on show and uncovered.
    std::optional<graphics::Point> locate(const std::string& name);
    /// Where the frontmost tab bar on show shows its tab at `index` (0: the first).
    std::optional<graphics::Point> locateTab(std::size_t index);
    /// A short description of the deepest view at a point, for messages ("Label 'Italy'").
    std::string describeAt(graphics::Point point);

  private:
    /// The centre of `rect` of `view` where a touch there reaches that view.
    std::optional<graphics::Point> reachable(const std::shared_ptr<View>& view,
                                             const graphics::Rect& rect);
    struct Active;
    std::shared_ptr<Window> window() const;
    bool began(const Touch& touch);
    bool moved(const Touch& touch);
    bool ended(const Touch& touch);
    void cancelled();
    void recogniseLongPress(double timestamp);
    bool dismissOutside(graphics::Point point);
    bool escape();
    bool focusNextField();
    std::shared_ptr<View> firstResponder() const;

    WindowSource windowSource_;
    std::unique_ptr<Active> active_;
    /// The view last touched: arrow keys scroll what holds it.
    std::weak_ptr<View> keyView_;
    /// The last tap, for recognizers that want two.
    std::optional<graphics::Point> lastTapAt_;
    double lastTapTime_ = -1;
};

}  // namespace platform::ui
