#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics/geometry.hpp"
#include "platform/ui/input_dispatcher.hpp"

namespace riri::host {

/// A real window on the display (SDL2) that shows the application's window as the renderer
/// draws it. The mouse is the user's finger (the left button touches, a right click is a
/// long press, the wheel scrolls) and the keyboard types into the field being edited;
/// Ctrl+Left and Ctrl+Right turn the device. The window takes the application window's size
/// when the device turns, and resizing it lays the application out for the new size; the
/// picture is never stretched. None when this build has no SDL2 or there is no display.
class ScreenWindow {
  public:
    static std::unique_ptr<ScreenWindow> open(platform::graphics::Size size);
    virtual ~ScreenWindow() = default;

    struct Pumped {
        /// False once the user closed the window.
        bool open = true;
        /// Something came that may change the picture (input, the window shown again).
        bool changed = false;
    };
    /// Hands the waiting mouse and keyboard input to `input`.
    virtual Pumped pump(platform::ui::InputDispatcher& input) = 0;
    /// Shows the application's window as it is now. `areas`, when given, are the only parts
    /// that changed since the last frame (device pixels of the frame): only they are drawn
    /// and handed to the display.
    virtual void present(const std::optional<std::vector<platform::graphics::Rect>>& areas) = 0;
    /// Sleeps until input arrives, the waker is called or `seconds` pass (none: no limit).
    virtual void waitForInput(std::optional<double> seconds) = 0;
    /// Ends a waitForInput early. Callable from any thread, also after the window is gone.
    virtual std::function<void()> waker() const = 0;
    /// Frames per second of the display the window is on.
    virtual double refreshRate() const = 0;
    /// A finger (the left button) is down: time passing alone may make it a long press.
    virtual bool isHolding() const = 0;
};

}  // namespace riri::host
