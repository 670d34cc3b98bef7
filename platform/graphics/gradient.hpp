#pragma once

#include <vector>

#include "platform/graphics/color.hpp"

namespace platform::graphics {

/// Colours at locations in 0...1 along a gradient (device RGB).
struct Gradient {
    struct Stop {
        Color color;
        double location = 0;
    };
    std::vector<Stop> stops;

    /// Two or more colours spread evenly from 0 to 1.
    static Gradient evenly(const std::vector<Color>& colors);
};

/// Whether a gradient paints beyond its start and end points.
enum GradientDrawingOptions : unsigned {
    gradientDrawsNone = 0,
    gradientDrawsBeforeStart = 1,
    gradientDrawsAfterEnd = 2,
};

}  // namespace platform::graphics
