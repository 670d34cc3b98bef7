/*
 * Draws the round earthquake marker. Its side comes from the magnitude class and its fill colour
 * from the age; it has a white rim, and classes 4 and up get a white centre dot.
 */
#include "maps/annotations/event_icon_artwork.hpp"

#include "platform/graphics/image_context.hpp"

namespace riri {

namespace graphics = platform::graphics;

// Classes 5 down to 2 map to 22, 17, 13 and 10 points; any other class gets 8.
double eventIconSide(int magnitudeClass) {
    switch (magnitudeClass) {
        case 5:
            return 22;
        case 4:
            return 17;
        case 3:
            return 13;
        case 2:
            return 10;
        default:
            return 8;
    }
}

std::optional<graphics::Image> eventIconArtwork(EventAgeClass age, int magnitudeClass,
                                                double scale) {
    const double side = eventIconSide(magnitudeClass);
    graphics::Color fill = graphics::Color(0.83, 0.14, 0.14, 1);
    // Any age other than past or historic keeps the red fill.
    if (age == EventAgeClass::past) {
        fill = graphics::Color(0.96, 0.58, 0.09, 1);
    } else if (age == EventAgeClass::historic) {
        fill = graphics::Color(0.50, 0.50, 0.52, 0.85);
    }
    // Sides of 13 and up, which are classes 3 to 5, get the thicker 1.5-point rim.
    const double rim = side >= 13 ? 1.5 : 1.0;
    return graphics::ImageContext::render(
        {side, side}, false, scale, [&](graphics::GraphicsContext& context) {
            // The disc is inset by half the rim, so the centred stroke stays inside the image. For
            // side 22, the disc starts at 0.75 and is 20.5 wide.
            const graphics::Rect disc(rim / 2, rim / 2, side - rim, side - rim);
            context.setFillColor(fill);
            context.fillEllipse(disc);
            context.setStrokeColor(graphics::Color::white(1, 0.95));
            context.setLineWidth(rim);
            context.strokeEllipse(disc);
            if (magnitudeClass >= 4) {
                // The dot is 30% of the side and centred. For class 5 it is 6.6 wide, starting at
                // 7.7.
                const double core = side * 0.3;
                context.setFillColor(graphics::Color::white(1, 0.95));
                context.fillEllipse({(side - core) / 2, (side - core) / 2, core, core});
            }
        });
}

}  // namespace riri
