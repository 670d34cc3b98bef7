#pragma once

#include <optional>

#include "maps/annotations/event_marker_class.hpp"
#include "platform/graphics/image.hpp"

namespace riri {

/// Side in points of the icon of a magnitude class.
double eventIconSide(int magnitudeClass);
/// Draws the marker icon of an age and magnitude class at `scale`: a disc coloured by age
/// (red, orange, grey) sized by magnitude with a white rim, and a white core from
/// magnitude 4 up. The shipped icon assets are made with it (tools/marker-icons).
std::optional<platform::graphics::Image> eventIconArtwork(EventAgeClass age, int magnitudeClass,
                                                          double scale);

}  // namespace riri
