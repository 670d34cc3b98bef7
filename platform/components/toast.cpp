/*
 * Shows toasts one at a time per host view, queuing later ones, and at most one activity indicator
 * per host. Each host's state lives in a map keyed by its address, and stateOf drops entries whose
 * host has died. show queues the toast and calls showNext, which builds it, places it inside the
 * safe-area insets and above a bottom tab bar, and arms a timer; the timer or a tap calls finish,
 * which removes it and starts the next. Every toast or indicator shown is appended to a history.
 */
#include "platform/components/toast.hpp"

#include <algorithm>
#include <deque>
#include <map>

#include "platform/core/main_queue.hpp"
#include "platform/ui/gesture_recognizer.hpp"
#include "platform/ui/tab_bar.hpp"
#include "platform/ui/view_search.hpp"

namespace platform::components {

namespace {

// A queued toast's arguments, held until its host has no active toast.
struct Waiting {
    std::string message;
    std::optional<std::string> title;
    ToastStyle style;
    double duration;
    ToastPosition position;
};

struct HostState {
    std::weak_ptr<ui::View> host;
    std::shared_ptr<ToastView> active;
    // Cancelled whenever its toast ends or the entry is dropped.
    core::DelayedCall timer;
    std::deque<Waiting> waiting;
    std::shared_ptr<ToastActivityView> activity;
};

// Keyed by address; the weak pointer tells a live host from a new view at an old address.
std::map<const ui::View*, HostState>& hosts() {
    static std::map<const ui::View*, HostState> states;
    return states;
}

std::vector<ToastRecord>& records() {
    static std::vector<ToastRecord> all;
    return all;
}

// Returns null for an unknown host, and also erases an entry whose host has expired, cancelling
// its timer, so a new view at the same address starts fresh.
HostState* stateOf(const ui::View& host) {
    auto& all = hosts();
    auto it = all.find(&host);
    if (it == all.end()) {
        return nullptr;
    }
    if (it->second.host.expired()) {
        it->second.timer.cancel();
        all.erase(it);
        return nullptr;
    }
    return &it->second;
}

HostState& stateFor(const std::shared_ptr<ui::View>& host) {
    if (HostState* state = stateOf(*host)) {
        return *state;
    }
    // operator[] creates a default state here; only the weak host needs setting.
    HostState& state = hosts()[host.get()];
    state.host = host;
    return state;
}

/// How far a tab bar on show reaches up from the host's bottom edge: a toast at the bottom
/// stands above it rather than over its labels.
double tabBarHeightAtBottom(ui::View& host) {
    double covered = 0;
    for (const auto& bar : ui::ViewSearch::all<ui::TabBar>(host.shared_from_this())) {
        // A bar counts only if it and every ancestor up to the host are visible with alpha above
        // zero.
        bool shown = true;
        for (auto v = std::static_pointer_cast<ui::View>(bar); v && v.get() != &host;
             v = v->superview()) {
            shown = shown && !v->isHidden() && v->alpha() > 0;
        }
        if (!shown) {
            continue;
        }
        const graphics::Rect frame = bar->convert(bar->bounds(), &host);
        // The 1 lets a bar end within one unit of the bottom edge. With host maxY 800 and a bar
        // from 751 to 800, covered becomes 49.
        if (frame.maxY() >= host.bounds().maxY() - 1) {
            covered = std::max(covered, host.bounds().maxY() - frame.minY());
        }
    }
    return covered;
}

/// The centre of a box of `size` at `position` in the host, clear of its safe area and of
/// a tab bar at its bottom.
graphics::Point placement(ui::View& host, graphics::Size size, ToastPosition position,
                          double verticalPadding) {
    const graphics::Rect bounds = host.bounds();
    graphics::EdgeInsets safe = host.safeAreaInsets();
    if (position == ToastPosition::bottom) {
        // Only bottom toasts widen the bottom inset for a tab bar; top ones use the insets as
        // given, and centred ones ignore them.
        safe.bottom = std::max(safe.bottom, tabBarHeightAtBottom(host));
    }
    const double x = bounds.midX();
    switch (position) {
        case ToastPosition::top:
            return {x, bounds.minY() + safe.top + verticalPadding + size.height / 2};
        case ToastPosition::center:
            return {x, bounds.midY()};
        case ToastPosition::bottom:
            break;
    }
    return {x, bounds.maxY() - safe.bottom - verticalPadding - size.height / 2};
}

void showNext(HostState& state);

void finish(const ui::View& host, const std::shared_ptr<ToastView>& toast) {
    HostState* state = stateOf(host);
    // A null toast means whatever is active; a non-null one must be the active one, so a late tap
    // or timer for an earlier toast does nothing.
    if (!state || !state->active || (toast && state->active != toast)) {
        return;
    }
    state->timer.cancel();
    state->active->removeFromSuperview();
    state->active.reset();
    showNext(*state);
}

void showNext(HostState& state) {
    auto host = state.host.lock();
    // Does nothing while a toast shows; finish calls this again when that toast ends.
    if (!host || state.active || state.waiting.empty()) {
        return;
    }
    Waiting next = std::move(state.waiting.front());
    state.waiting.pop_front();

    auto toast = std::make_shared<ToastView>(next.message, next.title, next.style, next.duration,
                                             next.position);
    toast->fitInto(host->bounds().size);
    toast->setCenter(
        placement(*host, toast->frame().size, next.position, next.style.verticalPadding));
    toast->setAutoresizingMask(ui::flexibleLeftMargin | ui::flexibleRightMargin |
                               ui::flexibleTopMargin | ui::flexibleBottomMargin);
    std::weak_ptr<ui::View> weakHost = host;
    std::weak_ptr<ToastView> weakToast = toast;
    toast->addGestureRecognizer(std::make_shared<ui::GestureRecognizer>(
        ui::GestureKind::tap, [weakHost, weakToast](ui::GestureRecognizer&) {
            if (auto h = weakHost.lock()) {
                finish(*h, weakToast.lock());
            }
        }));
    host->addSubview(toast);
    state.active = toast;
    records().push_back(ToastRecord{ToastRecord::Kind::message, next.message, next.title,
                                    next.style, next.duration, next.position, host});
    // The block checks both pointers, so a host or toast freed before the duration passes ends
    // nothing.
    state.timer = core::MainQueue::shared().asyncAfter(next.duration, [weakHost, weakToast] {
        auto h = weakHost.lock();
        auto t = weakToast.lock();
        if (h && t) {
            finish(*h, t);
        }
    });
}

}  // namespace

void Toast::show(const std::shared_ptr<ui::View>& host, std::string message, double duration,
                 ToastPosition position, const ToastStyle& style,
                 std::optional<std::string> title) {
    if (!host) {
        return;
    }
    HostState& state = stateFor(host);
    // Queued even when nothing is showing, so showNext takes the order from the queue alone;
    // negative durations become zero.
    state.waiting.push_back(
        Waiting{std::move(message), std::move(title), style, std::max(duration, 0.0), position});
    showNext(state);
}

void Toast::hide(const ui::View& host) {
    finish(host, nullptr);
}

void Toast::hideAll(const ui::View& host) {
    if (HostState* state = stateOf(host)) {
        // Clearing the queue first leaves finish's call to showNext nothing to show.
        state->waiting.clear();
        finish(host, nullptr);
    }
}

void Toast::makeActivity(const std::shared_ptr<ui::View>& host, ToastPosition position,
                         const ToastStyle& style) {
    if (!host) {
        return;
    }
    HostState& state = stateFor(host);
    // A second request while an indicator shows is ignored and not recorded.
    if (state.activity) {
        return;
    }
    auto activity = std::make_shared<ToastActivityView>(style, position);
    activity->setCenter(placement(*host, activity->frame().size, position, style.verticalPadding));
    host->addSubview(activity);
    state.activity = activity;
    // Activity records carry no message or title and a zero duration.
    records().push_back(ToastRecord{ToastRecord::Kind::activity, std::nullopt, std::nullopt, style,
                                    0, position, host});
}

void Toast::hideActivity(const ui::View& host) {
    if (HostState* state = stateOf(host); state && state->activity) {
        state->activity->removeFromSuperview();
        state->activity.reset();
    }
}

std::shared_ptr<ToastView> Toast::activeToast(const ui::View& host) {
    HostState* state = stateOf(host);
    return state ? state->active : nullptr;
}

std::shared_ptr<ToastActivityView> Toast::activeActivity(const ui::View& host) {
    HostState* state = stateOf(host);
    return state ? state->activity : nullptr;
}

std::size_t Toast::waitingCount(const ui::View& host) {
    HostState* state = stateOf(host);
    return state ? state->waiting.size() : 0;
}

std::vector<ToastRecord> Toast::history() {
    return records();
}

// Cancels every pending timer before dropping the states, so none fires afterwards; toasts already
// added stay in their hosts' views.
void Toast::reset() {
    for (auto& [key, state] : hosts()) {
        state.timer.cancel();
    }
    hosts().clear();
    records().clear();
}

}  // namespace platform::components
