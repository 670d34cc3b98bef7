#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/components/toast_style.hpp"
#include "platform/components/toast_view.hpp"
#include "platform/ui/view.hpp"

namespace platform::components {

/// A toast that was put on show, as tests and logs read it back.
struct ToastRecord {
    enum class Kind { message, activity };

    Kind kind = Kind::message;
    std::optional<std::string> message;
    std::optional<std::string> title;
    ToastStyle style;
    /// Seconds on show; 0 for an activity toast, which stays until hidden.
    double duration = 0;
    ToastPosition position = ToastPosition::bottom;
    std::weak_ptr<ui::View> host;
};

/// Short messages over a view. One toast shows at a time per host view: a toast asked for
/// while another is on show waits its turn. A toast goes away after its duration (a timer
/// on the main queue, so tests advance the manual clock) or when the user taps it.
///
/// The activity toast is a spinner in a box, at most one per host, shown until hidden.
///
/// Main queue only. Every toast that goes on show is added to history().
class Toast {
  public:
    static constexpr double defaultDuration = 3.0;

    static void show(const std::shared_ptr<ui::View>& host, std::string message,
                     double duration = defaultDuration,
                     ToastPosition position = ToastPosition::bottom, const ToastStyle& style = {},
                     std::optional<std::string> title = std::nullopt);
    /// Hides the toast on show over `host` (the next waiting one, if any, follows).
    static void hide(const ui::View& host);
    /// Hides the toast on show and drops those waiting.
    static void hideAll(const ui::View& host);

    static void makeActivity(const std::shared_ptr<ui::View>& host,
                             ToastPosition position = ToastPosition::center,
                             const ToastStyle& style = {});
    static void hideActivity(const ui::View& host);

    /// What is on show over `host` now.
    static std::shared_ptr<ToastView> activeToast(const ui::View& host);
    static std::shared_ptr<ToastActivityView> activeActivity(const ui::View& host);
    static std::size_t waitingCount(const ui::View& host);

    /// Every toast put on show since the last clear, in order.
    static std::vector<ToastRecord> history();
    /// Forgets the history and every host's toasts, cancelling their timers (tests).
    static void reset();
};

}  // namespace platform::components
