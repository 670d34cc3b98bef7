#pragma once

#include <functional>
#include <memory>

#include "platform/graphics/geometry.hpp"

namespace riri::host {

/// A real window on the display (SDL2) that shows the application's window as the renderer
/// draws it; a click is a tap. None when this build has no SDL2 or there is no display.
class ScreenWindow {
  public:
    static std::unique_ptr<ScreenWindow> open(platform::graphics::Size size);
    virtual ~ScreenWindow() = default;

    /// Handles the waiting input: clicks become taps (through `tap`). False once the user
    /// closed the window.
    virtual bool pump(const std::function<void(platform::graphics::Point)>& tap) = 0;
    /// Shows the application's window as it is now.
    virtual void present() = 0;
    /// Queues a click at the point, as the user's mouse would make it.
    virtual void click(platform::graphics::Point point) = 0;
    /// Waits a little for input (the frame pace).
    virtual void idle() = 0;
};

}  // namespace riri::host
