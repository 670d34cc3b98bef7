/*
 * Creates the orange accent on the first call and returns that same instance after it.
 */
#include "search/orange_accent_color.hpp"

namespace riri {

const platform::graphics::Color& orangeAccentColor() {
    static const platform::graphics::Color color(1.0, 155.0 / 255.0, 0.0, 1.0);
    return color;
}

}  // namespace riri
