#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

#include "hosts/riridodori/frame_log.hpp"
#include "hosts/riridodori/screen_window.hpp"
#include "platform/graphics/frame_motion.hpp"
#include "platform/ui/input_dispatcher.hpp"

namespace riri::host {

/// The window's loop on the main thread: input and the main queue's due work, then a frame
/// when either may have changed the picture or the last frame showed something in motion;
/// a frame that only time moved on draws again just the areas in motion.
/// Frames come at most at the display's rate; between them the loop sleeps until input, new
/// work on the main queue or its next timer, so a window at rest costs next to nothing.
/// Times are the process clock's, so a manual clock drives the loop in tests.
class WindowLoop {
  public:
    WindowLoop(ScreenWindow& screen, platform::ui::InputDispatcher& input);
    ~WindowLoop();
    WindowLoop(const WindowLoop&) = delete;
    WindowLoop& operator=(const WindowLoop&) = delete;

    /// One turn: the wait, input, due work and a frame if one is due. False once the person
    /// closed the window.
    bool turn();
    std::size_t framesDrawn() const { return frames_; }
    /// Frames of a motion drawn a whole display beat or more after their time.
    std::size_t missedBeats() const { return missedBeats_; }

  private:
    void wait();

    ScreenWindow& screen_;
    platform::ui::InputDispatcher& input_;
    /// Set while the loop may sleep: work added then wakes it (and only then).
    std::shared_ptr<std::atomic<bool>> sleeping_ = std::make_shared<std::atomic<bool>>(false);
    double frameInterval_;
    double nextFrame_;
    bool changed_ = true;
    /// What the last frame showed in motion: the next frame draws it again.
    platform::graphics::FrameMotion::Noted motion_;
    /// Before this, what is in motion looks as it did in the last frame.
    double calmUntil_ = 0;
    bool wasMoving_ = false;
    std::size_t frames_ = 0;
    std::size_t missedBeats_ = 0;
    std::unique_ptr<FrameLog> frameLog_ = FrameLog::fromEnvironment();
};

}  // namespace riri::host
