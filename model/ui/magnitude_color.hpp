#pragma once

#include "platform/graphics/color.hpp"

namespace riri {

/// The colour of a magnitude: "darkLabel" below 3, system purple below 4, system orange
/// below 5, a dark red (211/255, 0, 0) below 6.5, and pure red from 6.5 up and for a
/// magnitude that is not a number.
platform::graphics::Color magnitudeColor(float magnitude);

}  // namespace riri
