/*
 * Builds a gradient whose colour stops are spaced evenly from 0 to 1.
 */
#include "platform/graphics/gradient.hpp"

namespace platform::graphics {

Gradient Gradient::evenly(const std::vector<Color>& colors) {
    Gradient gradient;
    const std::size_t n = colors.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Stop i of n sits at i/(n-1); three colours give 0, 0.5 and 1. A single colour sits at 0,
        // and an empty list gives no stops.
        const double location = n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 0.0;
        gradient.stops.push_back({colors[i], location});
    }
    return gradient;
}

}  // namespace platform::graphics
