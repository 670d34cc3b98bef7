#pragma once

#include <optional>

#include "platform/graphics/geometry.hpp"

namespace platform::graphics {

/// The device screen: its bounds in points and its scale. Unless overridden, a phone is
/// 390 x 844 at scale 3 and a tablet 820 x 1180 at scale 2, by the platform settings'
/// idiom.
struct Screen {
    Rect bounds;
    double scale = 3.0;

    static Screen main();
    /// Sets the screen that main() reports (none: back to the idiom's default).
    static void overrideMain(std::optional<Screen> screen);
};

}  // namespace platform::graphics
