/*
 * Picks a magnitude's colour from thresholds tested in rising order. NaN fails every comparison
 * and ends on red. 4.9 gives orange and 5.0 the dark red.
 */
#include "model/ui/magnitude_color.hpp"

namespace riri {

platform::graphics::Color magnitudeColor(float magnitude) {
    using platform::graphics::Color;
    if (magnitude < 3.0F) {
        return Color::named("darkLabel").value_or(Color::label());
    }
    if (magnitude < 4.0F) {
        return Color::systemPurple();
    }
    if (magnitude < 5.0F) {
        return Color::systemOrange();
    }
    if (magnitude < 6.5F) {
        return Color(211.0 / 255.0, 0, 0, 1);
    }
    return Color::red();
}

}  // namespace riri
