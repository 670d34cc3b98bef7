#pragma once

#include <functional>
#include <memory>

#include "platform/graphics/geometry.hpp"
#include "platform/ui/pointer_input.hpp"

namespace riri::host {

/// A real window on the display (SDL2) that shows the application's window as the renderer
/// draws it; the mouse is the user's finger (a click taps, a drag pans, the wheel scrolls).
/// None when this build has no SDL2 or there is no display.
class ScreenWindow {
  public:
    static std::unique_ptr<ScreenWindow> open(platform::graphics::Size size);
    virtual ~ScreenWindow() = default;

    /// Hands the waiting mouse input to `pointer`. False once the user closed the window.
    virtual bool pump(platform::ui::PointerInput& pointer) = 0;
    /// Shows the application's window as it is now.
    virtual void present() = 0;
    /// Queue input as the user's mouse would make it: a click, a drag with the button held,
    /// wheel notches at a point (y > 0 towards the user).
    virtual void click(platform::graphics::Point point) = 0;
    virtual void drag(platform::graphics::Point from, platform::graphics::Point to) = 0;
    virtual void wheel(platform::graphics::Point point, double notches) = 0;
    /// Waits a little for input (the frame pace).
    virtual void idle() = 0;
};

}  // namespace riri::host
