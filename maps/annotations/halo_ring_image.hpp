#pragma once

#include <optional>

#include "platform/graphics/color.hpp"
#include "platform/graphics/image.hpp"

namespace riri {

/// One glowing ring of a pulsing marker's halo, for a ring of `diameter` points: a bitmap
/// of diameter × 7/6 points square at `scale`, the ring between the circle of the diameter
/// (inset by diameter/12) and that circle inset by diameter/48, filled white six times,
/// each with a glow of the colour blurred by diameter/12 less 0, 0, 0.005, 0.02, 0.035 and
/// 0.05 × diameter.
std::optional<platform::graphics::Image> haloRingImage(double diameter,
                                                       const platform::graphics::Color& glow,
                                                       double scale);

}  // namespace riri
