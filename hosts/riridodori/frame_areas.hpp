#pragma once

#include <vector>

#include "platform/graphics/geometry.hpp"

namespace riri::host {

/// The parts of a frame to draw again, from the areas that changed: each cut to the frame,
/// empty ones dropped, and those that overlap or nearly touch joined into one (drawing a
/// part costs a walk of the view tree, so a few larger parts beat many small ones).
std::vector<platform::graphics::Rect> frameAreas(std::vector<platform::graphics::Rect> areas,
                                                 const platform::graphics::Rect& frame);

}  // namespace riri::host
