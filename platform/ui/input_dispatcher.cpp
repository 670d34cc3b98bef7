/*
 * Turns pointer, wheel, key and text input into calls on the current window's view tree. A touch
 * creates an Active record that holds the hit-tested view chain, the tracking view, velocity
 * samples and drag and long-press state. moved, hold and ended route that finger to a pan
 * recognizer or dragging view, a long-press recognizer or context menu, or a tap recognizer or the
 * tracker; cancelled unwinds whichever took it. A touch outside the frontmost presentation goes to
 * dismissing it instead. Keys climb the first responder's chain before escape, tab and scroll
 * handling, and helpers synthesise touches or find reachable points.
 */
#include "platform/ui/input_dispatcher.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>

#include "platform/core/utf8.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/gesture_recognizer.hpp"
#include "platform/ui/popover_presentation_controller.hpp"
#include "platform/ui/presentation_controller.hpp"
#include "platform/ui/tab_bar.hpp"
#include "platform/ui/view.hpp"
#include "platform/ui/view_controller.hpp"
#include "platform/ui/window.hpp"

namespace platform::ui {

namespace {

double distance(graphics::Point a, graphics::Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

graphics::Point minus(graphics::Point a, graphics::Point b) {
    return {a.x - b.x, a.y - b.y};
}

graphics::Point plus(graphics::Point a, graphics::Point b) {
    return {a.x + b.x, a.y + b.y};
}

/// The view and its superviews, the view first.
std::vector<std::shared_ptr<View>> chainFrom(std::shared_ptr<View> view) {
    std::vector<std::shared_ptr<View>> chain;
    for (; view; view = view->superview()) {
        chain.push_back(view);
    }
    return chain;
}

// Uses the same 0.01 alpha threshold as visitFrontFirst, so a nearly transparent ancestor hides
// its whole subtree for both.
bool shown(const View& view) {
    for (const View* v = &view; v != nullptr; v = v->superview().get()) {
        if (v->isHidden() || v->alpha() < 0.01) {
            return false;
        }
    }
    return true;
}

/// Every view of the tree, the frontmost first: a view's subviews (last added first) come
/// before the view, since they are drawn over it.
void visitFrontFirst(const std::shared_ptr<View>& view,
                     const std::function<bool(const std::shared_ptr<View>&)>& visitor, bool& stop) {
    // Hidden or nearly transparent views are pruned with their subtrees, so no visitor ever sees
    // them.
    if (stop || !view || view->isHidden() || view->alpha() < 0.01) {
        return;
    }
    const auto subviews = view->subviews();
    // Reverse order puts the last added, drawn on top, first; `stop` cuts off the rest once a
    // visitor returns true.
    for (auto it = subviews.rbegin(); it != subviews.rend() && !stop; ++it) {
        visitFrontFirst(*it, visitor, stop);
    }
    if (!stop && visitor(view)) {
        stop = true;
    }
}

/// The presented controller on top, if one is presented.
std::shared_ptr<ViewController> frontmostPresented(const Window& window) {
    auto top = window.topPresentedViewController();
    // A controller counts only if something presents it and its view is loaded, so a root
    // controller with no presenter gives null.
    return top && top->presentingViewController() && top->isViewLoaded() ? top : nullptr;
}

/// Where among the window's own subviews the one holding `view` lies; none outside it.
std::optional<std::size_t> windowLevel(const Window& window, const View& view) {
    // Climbs to the ancestor that is a direct subview of the window; a banner added after the
    // presentation's container gets a higher index.
    const View* top = &view;
    while (top->superview() && top->superview().get() != &window) {
        top = top->superview().get();
    }
    const auto subviews = window.subviews();
    for (std::size_t at = 0; at < subviews.size(); ++at) {
        if (subviews[at].get() == top) {
            return at;
        }
    }
    // A view whose top ancestor is not among the window's subviews gives none.
    return std::nullopt;
}

bool isFullScreen(ModalPresentationStyle style) {
    // For these styles a touch outside the content is swallowed without dismissing anything.
    return style == ModalPresentationStyle::fullScreen ||
           style == ModalPresentationStyle::overFullScreen ||
           style == ModalPresentationStyle::currentContext ||
           style == ModalPresentationStyle::overCurrentContext ||
           style == ModalPresentationStyle::custom;
}

}  // namespace

/// The finger on the glass, from its start to its end.
struct InputDispatcher::Active {
    struct Sample {
        graphics::Point location;
        double time = 0;
    };

    // Held weakly so views removed mid-touch drop out; views() returns the survivors, deepest
    // first.
    std::vector<std::weak_ptr<View>> chain;
    // The first view in the chain whose touchBegan accepted; it receives moves and the end, or
    // touchCancelled.
    std::weak_ptr<View> tracker;
    graphics::Point start;
    graphics::Point last;
    double startTime = 0;
    double lastTime = 0;
    /// Where the finger was lately, the oldest first (see kVelocityWindow).
    std::deque<Sample> recent;
    graphics::Point velocity;
    /// A presentation went (or an alert kept it): the touch does nothing more.
    bool swallowed = false;
    // Set once the finger leaves kTapSlop; from then on no long press is checked.
    bool dragging = false;
    // Set once the long-press decision is final or dragging began, so the check runs at most once
    // per touch.
    bool longPressChecked = false;
    // A long-press recognizer or a context menu took the touch.
    bool longPressed = false;
    std::weak_ptr<View> dragView;
    // Strong references keep the taking recognizer alive until the touch ends, even if its view
    // drops it.
    std::shared_ptr<GestureRecognizer> dragRecognizer;
    std::shared_ptr<GestureRecognizer> longPressRecognizer;

    std::vector<std::shared_ptr<View>> views() const {
        std::vector<std::shared_ptr<View>> alive;
        for (const auto& weak : chain) {
            if (auto view = weak.lock()) {
                alive.push_back(view);
            }
        }
        return alive;
    }

    void cancelTracker() {
        // Resetting before touchCancelled means the tracker is cancelled at most once, even if
        // that call leads back here.
        if (auto view = tracker.lock()) {
            tracker.reset();
            view->touchCancelled();
        }
    }

    /// Takes the finger's new place and measures its speed over the recent samples: a
    /// pointer reports no motion while held still and lifts where it last moved, so the last
    /// step alone would read 0 after every flick.
    void sample(graphics::Point location, double time) {
        recent.push_back({location, time});
        // At least one sample always stays; older ones fall out of kVelocityWindow. With samples
        // at t 0 (x 0), 0.05 (x 10) and 0.1 (x 20), and a window of at least 0.1 s, velocity is 20
        // / 0.1 = 200 points per second.
        while (recent.size() > 1 && recent.front().time < time - kVelocityWindow) {
            recent.pop_front();
        }
        const Sample& oldest = recent.front();
        const double span = time - oldest.time;
        // A zero span, as with two samples sharing a timestamp, gives zero velocity instead of
        // dividing by zero.
        velocity = span > 0 ? graphics::Point{(location.x - oldest.location.x) / span,
                                              (location.y - oldest.location.y) / span}
                            : graphics::Point{};
    }
};

InputDispatcher::InputDispatcher(WindowSource window) : windowSource_(std::move(window)) {}

InputDispatcher::~InputDispatcher() = default;

std::shared_ptr<Window> InputDispatcher::window() const {
    // Without a source the application's window is used; laying it out first makes hit tests and
    // conversions use current frames.
    auto window = windowSource_ ? windowSource_() : Application::shared().window();
    if (window) {
        window->layoutIfNeeded();
    }
    return window;
}

bool InputDispatcher::touch(const Touch& touch) {
    switch (touch.phase) {
        case TouchPhase::began:
            return began(touch);
        case TouchPhase::moved:
            return moved(touch);
        case TouchPhase::stationary:
            // A stationary touch only advances time for the long-press check and reports handled
            // while a touch is active.
            hold(touch.timestamp);
            return active_ != nullptr;
        case TouchPhase::ended:
            return ended(touch);
        case TouchPhase::cancelled:
            cancelled();
            // Reports true even when no touch was active.
            return true;
    }
    return false;
}

bool InputDispatcher::began(const Touch& touch) {
    // A second began while a touch is active cancels the old one first, so only one finger is ever
    // tracked.
    if (active_) {
        cancelled();
    }
    auto root = window();
    if (!root) {
        return false;
    }
    active_ = std::make_unique<Active>();
    active_->start = active_->last = touch.location;
    active_->startTime = active_->lastTime = touch.timestamp;
    // Seeds the velocity samples with the start point.
    active_->recent.push_back({touch.location, touch.timestamp});
    if (dismissOutside(touch.location)) {
        // The touch is swallowed before hit testing: no view sees touchBegan, and later moves and
        // the end only discard it.
        active_->swallowed = true;
        return true;
    }
    const auto chain = chainFrom(root->hitTest(touch.location));
    // Remembers the deepest touched view so arrow and page keys can go to it later.
    keyView_ = chain.empty() ? nullptr : chain.front();
    for (const auto& view : chain) {
        active_->chain.push_back(view);
    }
    // Deepest first: the first view whose touchBegan accepts becomes the tracker and the rest are
    // skipped.
    for (const auto& view : chain) {
        if (view->touchBegan(touch)) {
            active_->tracker = view;
            return true;
        }
    }
    // Reports handled whenever something was hit, even with no tracker; tap or drag handling may
    // still follow.
    return !chain.empty();
}

bool InputDispatcher::dismissOutside(graphics::Point point) {
    auto root = window();
    auto front = root ? frontmostPresented(*root) : nullptr;
    if (!front) {
        return false;
    }
    auto content = front->view();
    // A touch inside the presented content proceeds normally.
    if (content->window() && content->pointInside(content->convertFromWindow(point))) {
        return false;
    }
    // A view laid over the presentation (a notification's banner) takes the touch itself.
    if (auto hit = root->hitTest(point)) {
        const auto hitLevel = windowLevel(*root, *hit);
        const auto contentLevel = windowLevel(*root, *content);
        // Only a window subview above the presentation's own takes precedence; an equal level
        // means the hit is inside the same container.
        if (hitLevel && contentLevel && *hitLevel > *contentLevel) {
            return false;
        }
    }
    auto presentation = front->presentationController();
    const auto style = presentation->adaptivePresentationStyle();
    if (style == ModalPresentationStyle::popover) {
        if (auto popover = front->popoverPresentationController()) {
            // Passthrough views let a touch reach what lies beneath the popover without dismissing
            // it.
            for (const auto& through : popover->passthroughViews()) {
                if (through && through->window() &&
                    through->pointInside(through->convertFromWindow(point))) {
                    return false;
                }
            }
        }
        // The controller's own way out (a picker's or a share sheet's cancel), else the
        // popover's (an alert's popover without a Cancel still goes).
        if (!front->dismissAsUser()) {
            presentation->simulateUserDismissal();
        }
        return true;
    }
    // Full-screen styles are not dismissed, yet the touch is still swallowed by the true below.
    if (!isFullScreen(style)) {
        // A sheet goes as the user's swipe would take it; an alert keeps the touch.
        front->dismissAsUser();
    }
    return true;
}

bool InputDispatcher::moved(const Touch& touch) {
    if (!active_ || active_->swallowed) {
        return false;
    }
    auto& a = *active_;
    // Sampling comes before the early returns so velocity stays current during long presses too.
    a.sample(touch.location, touch.timestamp);
    // step is measured from the previous point and translation from the start; both are taken
    // before `last` moves.
    const graphics::Point step = minus(touch.location, a.last);
    const graphics::Point translation = minus(touch.location, a.start);
    a.last = touch.location;
    a.lastTime = touch.timestamp;
    if (a.longPressed) {
        if (a.longPressRecognizer) {
            auto view = a.longPressRecognizer->view();
            a.longPressRecognizer->recognize(
                GestureState::changed,
                view ? view->convertFromWindow(touch.location) : touch.location, translation);
        }
        return true;
    }
    if (!a.dragging) {
        // Under kTapSlop from the start the touch may still be a tap or long press, so nothing is
        // dragged and the tracker gets no move.
        if (distance(touch.location, a.start) < kTapSlop) {
            return true;
        }
        a.dragging = true;
        // Starting a drag rules out a long press from here on.
        a.longPressChecked = true;
        // Deepest view first: its pan recognizer wins, else its pointer drag. The first view that
        // takes the drag ends the search, and the tracker is cancelled unless it is that same
        // view.
        for (const auto& view : a.views()) {
            const auto local = view->convertFromWindow(a.start);
            for (const auto& recognizer : view->gestureRecognizers()) {
                const bool pan = recognizer->kind() == GestureKind::pan ||
                                 (recognizer->kind() == GestureKind::screenEdgePan && local.x < 20);
                if (pan && recognizer->isEnabled() &&
                    recognizer->recognize(GestureState::began, local, translation, a.velocity)) {
                    a.dragRecognizer = recognizer;
                    break;
                }
            }
            if (!a.dragRecognizer && view->pointerDragBegan(local, translation)) {
                a.dragView = view;
            }
            if (a.dragRecognizer || !a.dragView.expired()) {
                if (a.tracker.lock() != view) {
                    a.cancelTracker();
                }
                break;
            }
        }
    } else if (a.dragRecognizer) {
        auto view = a.dragRecognizer->view();
        // Adds the step to the recognizer's own translation, so a value an action set with
        // setTranslation carries on from there.
        a.dragRecognizer->recognize(GestureState::changed,
                                    view ? view->convertFromWindow(touch.location) : touch.location,
                                    plus(a.dragRecognizer->translation(), step), a.velocity);
    } else if (auto view = a.dragView.lock()) {
        view->pointerDragged(step);
    }
    // A tracker that survived the drag search still sees every move.
    if (auto tracker = a.tracker.lock()) {
        tracker->touchMoved(touch);
    }
    // Handled only while something takes the finger; a drag nobody took reports false.
    return a.dragRecognizer || !a.dragView.expired() || !a.tracker.expired();
}

void InputDispatcher::hold(double timestamp) {
    if (active_ && !active_->swallowed) {
        recogniseLongPress(timestamp);
    }
}

void InputDispatcher::recogniseLongPress(double timestamp) {
    auto& a = *active_;
    // Checked once per touch and never after dragging began.
    if (a.longPressChecked || a.dragging) {
        return;
    }
    const auto views = a.views();
    // The shortest enabled long-press duration, capped at kLongPressDuration, sets when the check
    // may run; a recognizer needing 0.3 s allows a check at 0.3 s.
    double needed = kLongPressDuration;
    for (const auto& view : views) {
        for (const auto& recognizer : view->gestureRecognizers()) {
            if (recognizer->kind() == GestureKind::longPress && recognizer->isEnabled()) {
                needed = std::min(needed, recognizer->minimumPressDuration);
            }
        }
    }
    // Too early: longPressChecked stays unset, so a later hold or the end tries again.
    if (timestamp - a.startTime < needed) {
        return;
    }
    // The decision is final from here, even if nothing takes the long press.
    a.longPressChecked = true;
    for (const auto& view : views) {
        const auto local = view->convertFromWindow(a.start);
        for (const auto& recognizer : view->gestureRecognizers()) {
            // Each recognizer still needs its own duration; a longer one is passed over now and
            // never retried.
            if (recognizer->kind() == GestureKind::longPress && recognizer->isEnabled() &&
                timestamp - a.startTime >= recognizer->minimumPressDuration &&
                recognizer->recognize(GestureState::began, local)) {
                a.longPressed = true;
                a.longPressRecognizer = recognizer;
                a.cancelTracker();
                return;
            }
        }
        // A view's context menu is tried after its own recognizers and before any superview's.
        if (view->beginContextMenu(local)) {
            a.longPressed = true;
            a.cancelTracker();
            return;
        }
    }
}

bool InputDispatcher::ended(const Touch& touch) {
    if (!active_) {
        return false;
    }
    if (active_->swallowed) {
        // A swallowed touch ends with nothing delivered.
        active_.reset();
        return true;
    }
    // The end point is fed as a last move and the long press is checked at the end time, so a
    // release after holding still counts.
    moved(touch);
    recogniseLongPress(touch.timestamp);
    // active_ is cleared before any callback, so a callback that starts a new touch neither sees
    // nor cancels this one.
    const auto a = std::move(active_);
    if (a->longPressed) {
        if (a->longPressRecognizer) {
            auto view = a->longPressRecognizer->view();
            a->longPressRecognizer->recognize(
                GestureState::ended,
                view ? view->convertFromWindow(touch.location) : touch.location);
        }
        return true;
    }
    // A drag with no taker and no tracker returns false.
    if (a->dragging) {
        bool took = false;
        if (a->dragRecognizer) {
            auto view = a->dragRecognizer->view();
            a->dragRecognizer->recognize(
                GestureState::ended,
                view ? view->convertFromWindow(touch.location) : touch.location,
                a->dragRecognizer->translation(), a->velocity);
            took = true;
        } else if (auto view = a->dragView.lock()) {
            view->pointerDragEnded();
            took = true;
        }
        if (auto tracker = a->tracker.lock()) {
            tracker->touchEnded(touch);
            took = true;
        }
        return took;
    }
    // A tap: the deepest of the tracking view and the tap recognizers takes it.
    const bool secondTap = lastTapAt_ && touch.timestamp - lastTapTime_ < 0.35 &&
                           distance(*lastTapAt_, touch.location) < 20;
    lastTapAt_ = touch.location;
    lastTapTime_ = touch.timestamp;
    auto tracker = a->tracker.lock();
    // Deepest first: the tracker wins if it is reached before a view with a matching tap
    // recognizer, and a recognizer on a deeper view beats a shallower tracker.
    for (const auto& view : a->views()) {
        if (view == tracker) {
            tracker->touchEnded(touch);
            return true;
        }
        const auto local = view->convertFromWindow(touch.location);
        for (const auto& recognizer : view->gestureRecognizers()) {
            if (recognizer->kind() != GestureKind::tap || !recognizer->isEnabled() ||
                (recognizer->numberOfTapsRequired > 1 && !secondTap)) {
                continue;
            }
            if (recognizer->recognize(GestureState::ended, local)) {
                // cancelsTouchesInView decides whether the tracker is cancelled or still told the
                // touch ended.
                if (tracker && recognizer->cancelsTouchesInView) {
                    a->cancelTracker();
                } else if (tracker) {
                    tracker->touchEnded(touch);
                }
                return true;
            }
        }
    }
    return false;
}

void InputDispatcher::cancelled() {
    if (!active_) {
        return;
    }
    // As in ended, active_ is cleared before any callback runs.
    const auto a = std::move(active_);
    if (a->dragRecognizer) {
        // The cancellation carries no location and keeps the last translation.
        a->dragRecognizer->recognize(GestureState::cancelled, {}, a->dragRecognizer->translation());
    } else if (auto view = a->dragView.lock()) {
        view->pointerDragEnded();
    }
    if (a->longPressRecognizer) {
        a->longPressRecognizer->recognize(GestureState::cancelled);
    }
    a->cancelTracker();
}

bool InputDispatcher::wheel(graphics::Point point, graphics::Point notches) {
    auto root = window();
    if (!root) {
        return false;
    }
    // While something is presented, wheel input outside its content is ignored rather than
    // scrolling what lies beneath.
    if (auto front = frontmostPresented(*root)) {
        auto content = front->view();
        if (!content->pointInside(content->convertFromWindow(point))) {
            return false;
        }
    }
    // Each notch becomes kPointsPerNotch points on its axis.
    const graphics::Point delta{notches.x * kPointsPerNotch, notches.y * kPointsPerNotch};
    for (const auto& view : chainFrom(root->hitTest(point))) {
        if (view->pointerScrolled(view->convertFromWindow(point), delta)) {
            return true;
        }
    }
    return false;
}

std::shared_ptr<View> InputDispatcher::firstResponder() const {
    std::shared_ptr<View> found;
    bool stop = false;
    // Searches frontmost first, so if several views claim first responder the frontmost wins.
    visitFrontFirst(
        window(),
        [&](const std::shared_ptr<View>& view) {
            if (view->isFirstResponder()) {
                found = view;
                return true;
            }
            return false;
        },
        stop);
    return found;
}

bool InputDispatcher::key(Key key) {
    const auto shownIn = window();
    // Taken before dispatch so escape can tell whether the handling view closed the presentation
    // itself.
    const auto frontBefore = shownIn ? frontmostPresented(*shownIn) : nullptr;
    bool handled = false;
    for (const auto& view : chainFrom(firstResponder())) {
        if (view->keyPressed(key)) {
            handled = true;
            break;
        }
    }
    // Escape in a field ends the editing and leaves the sheet the field is on as well, so
    // one press leaves a sheet whatever had the keyboard; a view that closed its own
    // presentation with it has done all of it.
    if (key == Key::escape) {
        const auto frontAfter = shownIn ? frontmostPresented(*shownIn) : nullptr;
        // A handled key that changed the frontmost presentation is done, so one press never also
        // dismisses the presentation below.
        if (handled && frontAfter != frontBefore) {
            return true;
        }
        const bool dismissed = escape();
        // Otherwise escape also tries to dismiss the frontmost presentation; true if either the
        // view or the dismissal took it.
        return handled || dismissed;
    }
    if (handled) {
        return true;
    }
    switch (key) {
        case Key::tab:
            return focusNextField();
        case Key::up:
        case Key::down:
        case Key::pageUp:
        case Key::pageDown: {
            auto root = window();
            auto touched = keyView_.lock();
            // The remembered view is used only while it is still in this window and shown.
            if (touched && root && touched->window() == root && shown(*touched)) {
                for (const auto& view : chainFrom(touched)) {
                    if (view->keyPressed(key)) {
                        return true;
                    }
                }
            }
            // Nothing touched yet: the frontmost view that scrolls by keys.
            auto front = root ? frontmostPresented(*root) : nullptr;
            bool stop = false;
            // Stops at the first view, frontmost first, whose keyPressed accepts; `stop` then
            // tells whether one did.
            visitFrontFirst(
                front ? front->view() : std::static_pointer_cast<View>(root),
                [&](const std::shared_ptr<View>& view) { return view->keyPressed(key); }, stop);
            return stop;
        }
        default:
            return false;
    }
}

bool InputDispatcher::escape() {
    auto root = window();
    auto front = root ? frontmostPresented(*root) : nullptr;
    return front && front->dismissAsUser();
}

bool InputDispatcher::focusNextField() {
    auto root = window();
    if (!root) {
        return false;
    }
    auto front = frontmostPresented(*root);
    std::vector<std::shared_ptr<View>> fields;
    bool stop = false;
    visitFrontFirst(
        front ? front->view() : std::static_pointer_cast<View>(root),
        [&](const std::shared_ptr<View>& view) {
            // Fields are views that can become first responder and accept interaction, taken only
            // from the frontmost presentation when there is one.
            if (view->canBecomeFirstResponder() && view->isUserInteractionEnabled()) {
                fields.push_back(view);
            }
            return false;
        },
        stop);
    // The walk runs back to front: the fields in reading order are the other way round.
    std::reverse(fields.begin(), fields.end());
    if (fields.empty()) {
        return false;
    }
    auto current = std::find_if(fields.begin(), fields.end(),
                                [](const auto& field) { return field->isFirstResponder(); });
    // Wraps round: with no current field, or the last one focused, focus goes to the first.
    auto next = current == fields.end() || std::next(current) == fields.end() ? fields.begin()
                                                                              : std::next(current);
    if (current != fields.end()) {
        // A single field that already has focus is left as it is and reports true.
        if (*current == *next) {
            return true;
        }
        (*current)->resignFirstResponder();
    }
    return (*next)->becomeFirstResponder();
}

bool InputDispatcher::text(const std::string& text) {
    // Invalid UTF-8 is refused before any view sees it.
    if (!core::isValidUtf8(text)) {
        return false;  // no field holds bytes that are not text
    }
    for (const auto& view : chainFrom(firstResponder())) {
        if (view->insertText(text)) {
            return true;
        }
    }
    return false;
}

bool InputDispatcher::tap(graphics::Point point, double time) {
    // The end comes 0.05 s after the start at the same point, so it never drags, and it is a long
    // press only if a recognizer needs under 0.05 s; the end's result is returned.
    touch({TouchPhase::began, point, time});
    return touch({TouchPhase::ended, point, time + 0.05});
}

bool InputDispatcher::longPress(graphics::Point point, double time) {
    touch({TouchPhase::began, point, time});
    // The stationary touch comes 0.1 s past kLongPressDuration, so any long press needing up to
    // that duration is decided before the end.
    touch({TouchPhase::stationary, point, time + kLongPressDuration + 0.1});
    return touch({TouchPhase::ended, point, time + kLongPressDuration + 0.15});
}

bool InputDispatcher::drag(graphics::Point from, graphics::Point to, double time, double seconds) {
    // Eight evenly spaced moves, then the end one frame later: from (0,0) to (80,0) over 0.4 s,
    // the finger moves 10 points every 0.05 s.
    constexpr int kSteps = 8;
    constexpr double kFrame = 1.0 / 60;
    touch({TouchPhase::began, from, time});
    for (int i = 1; i <= kSteps; ++i) {
        const double f = static_cast<double>(i) / kSteps;
        touch({TouchPhase::moved,
               {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f},
               time + seconds * f});
    }
    return touch({TouchPhase::ended, to, time + seconds + kFrame});
}

std::optional<graphics::Point> InputDispatcher::reachable(const std::shared_ptr<View>& view,
                                                          const graphics::Rect& rect) {
    auto root = window();
    if (!root || !shown(*view)) {
        return std::nullopt;
    }
    // Only the rect's centre is tested.
    const auto centre = view->convertToWindow(rect.center());
    // Only what the user can reach there: the view itself, a part of it, or the view that
    // holds it, not something drawn over it.
    auto hit = root->hitTest(centre);
    // A label inside a button hit when testing the button's rect counts, and so does the button
    // hit when testing the label's rect.
    if (!hit || !(hit == view || hit->isDescendant(*view) || view->isDescendant(*hit))) {
        return std::nullopt;
    }
    return centre;
}

std::optional<graphics::Point> InputDispatcher::locate(const std::string& name) {
    std::optional<graphics::Point> found;
    bool stop = false;
    visitFrontFirst(
        window(),
        [&](const std::shared_ptr<View>& view) {
            // Frontmost first, the first view that names the rect and is reachable wins; an
            // unreachable match does not stop the search.
            const auto rect = view->rectNamed(name);
            found = rect ? reachable(view, *rect) : std::nullopt;
            return found.has_value();
        },
        stop);
    return found;
}

std::optional<graphics::Point> InputDispatcher::locateTab(std::size_t index) {
    std::optional<graphics::Point> found;
    bool stop = false;
    visitFrontFirst(
        window(),
        [&](const std::shared_ptr<View>& view) {
            // Only TabBar views are asked; for every other view found stays empty.
            const auto bar = std::dynamic_pointer_cast<TabBar>(view);
            const auto rect = bar ? bar->itemRect(index) : std::nullopt;
            found = rect ? reachable(view, *rect) : std::nullopt;
            return found.has_value();
        },
        stop);
    return found;
}

std::string InputDispatcher::describeAt(graphics::Point point) {
    auto root = window();
    auto hit = root ? root->hitTest(point) : nullptr;
    if (!hit) {
        return "nothing";
    }
    std::string text = hit->className();
    // A hit might read "Label 'Title' in ListController".
    if (const auto& label = hit->accessibilityLabel()) {
        text += " '" + *label + "'";
    }
    for (auto view = hit; view; view = view->superview()) {
        // Only the nearest owning controller is named.
        if (auto controller = view->owningViewController()) {
            text += " in " + controller->className();
            break;
        }
    }
    return text;
}

}  // namespace platform::ui
