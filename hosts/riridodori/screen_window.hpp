#pragma once

#include <functional>
#include <memory>

#include "platform/graphics/geometry.hpp"
#include "platform/ui/input_dispatcher.hpp"

namespace riri::host {

/// A real window on the display (SDL2) that shows the application's window as the renderer
/// draws it. The mouse is the user's finger (the left button touches, a right click is a
/// long press, the wheel scrolls) and the keyboard types into the field being edited.
/// None when this build has no SDL2 or there is no display.
class ScreenWindow {
  public:
    static std::unique_ptr<ScreenWindow> open(platform::graphics::Size size);
    virtual ~ScreenWindow() = default;

    /// Hands the waiting mouse and keyboard input to `input`. False once the user closed the
    /// window.
    virtual bool pump(platform::ui::InputDispatcher& input) = 0;
    /// Shows the application's window as it is now.
    virtual void present() = 0;
    /// Waits a little for input (the frame pace).
    virtual void idle() = 0;
};

}  // namespace riri::host
