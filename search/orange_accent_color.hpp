#pragma once

#include "platform/graphics/color.hpp"

namespace riri {

/// The accent of selected filter buttons on the lists, the map and the catalogue-search
/// menu: red 1.0, green 155/255, blue 0, opaque. Made once, on first use.
const platform::graphics::Color& orangeAccentColor();

}  // namespace riri
