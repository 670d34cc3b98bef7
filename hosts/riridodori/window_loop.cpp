#include "hosts/riridodori/window_loop.hpp"

#include <algorithm>
#include <chrono>
#include <optional>

#include "platform/core/clock.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/graphics/frame_motion.hpp"

namespace riri::host {

namespace {

/// How often a held finger is looked at while nothing else happens (a long press takes
/// half a second).
constexpr double kHoldCheckSeconds = 0.05;

double wallSeconds() {
    return platform::core::now().secondsSince1970;
}

}  // namespace

WindowLoop::WindowLoop(ScreenWindow& screen, platform::ui::InputDispatcher& input)
    : screen_(screen),
      input_(input),
      frameInterval_(1.0 / std::max(1.0, screen.refreshRate())),
      nextFrame_(wallSeconds()) {
    platform::core::MainQueue::shared().setWakeHandler(
        [sleeping = sleeping_, wake = screen.waker()] {
            if (sleeping->exchange(false)) {
                wake();
            }
        });
}

WindowLoop::~WindowLoop() {
    platform::core::MainQueue::shared().setWakeHandler({});
}

bool WindowLoop::turn() {
    // The wait comes first: work that ends the run (a last step) is seen by the caller
    // before the loop could sleep with nothing left to wake it.
    wait();
    const auto started = std::chrono::steady_clock::now();
    const auto pumped = screen_.pump(input_);
    if (!pumped.open) {
        return false;
    }
    const bool worked = platform::core::MainQueue::shared().runUntilIdle() > 0;
    changed_ = changed_ || pumped.changed || worked || screen_.isHolding();
    const double time = wallSeconds();
    if ((changed_ || (motion_.moving && time >= calmUntil_)) && time >= nextFrame_) {
        platform::graphics::FrameMotion::take();  // what was noted outside a frame
        // Time alone moved on: only what was in motion is drawn again.
        std::optional<std::vector<platform::graphics::Rect>> areas;
        if (!changed_ && !motion_.whole) {
            areas = std::move(motion_.areas);
        }
        screen_.present(areas);
        ++frames_;
        if (frameLog_) {
            frameLog_->record(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        }
        changed_ = false;
        motion_ = platform::graphics::FrameMotion::take();
        calmUntil_ = time + motion_.calmSeconds;
        // The display's beat, unless the loop fell behind it (or rested): then from now.
        if (time - nextFrame_ < frameInterval_) {
            nextFrame_ += frameInterval_;
        } else {
            // In motion, this frame was due a whole beat ago: the display showed one twice.
            missedBeats_ += wasMoving_ ? 1 : 0;
            nextFrame_ = time + frameInterval_;
        }
        wasMoving_ = motion_.moving && motion_.calmSeconds <= 0;
    }
    return true;
}

void WindowLoop::wait() {
    sleeping_->store(true);
    // Looked at after the flag is up: work added from here on wakes the wait.
    std::optional<double> seconds = platform::core::MainQueue::shared().secondsUntilWork();
    auto atMost = [&](double limit) { seconds = std::min(seconds.value_or(limit), limit); };
    if (changed_ || motion_.moving) {
        const double due = changed_ ? nextFrame_ : std::max(nextFrame_, calmUntil_);
        atMost(std::max(0.0, due - wallSeconds()));
    }
    if (screen_.isHolding()) {
        atMost(kHoldCheckSeconds);
    }
    if (!seconds || *seconds > 0) {
        screen_.waitForInput(seconds);
    }
    sleeping_->store(false);
}

}  // namespace riri::host
