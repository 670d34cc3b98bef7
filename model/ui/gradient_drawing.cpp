/*
 * Paints a two-stop vertical gradient clipped to one rectangle, from its top edge to its bottom
 * edge.
 */
#include "model/ui/gradient_drawing.hpp"

namespace riri {

void drawVerticalGradient(platform::graphics::GraphicsContext& context,
                          const platform::graphics::Color& top,
                          const platform::graphics::Color& bottom,
                          const platform::graphics::Rect& rect) {
    using namespace platform::graphics;
    const Gradient gradient{{Gradient::Stop{top, 0}, Gradient::Stop{bottom, 1}}};
    // The clip is set between save and restore, so it does not stay on the caller's context for
    // later drawing.
    context.saveGState();
    context.clipToRect(rect);
    context.drawLinearGradient(gradient, Point{rect.midX(), rect.minY()},
                               Point{rect.midX(), rect.maxY()}, gradientDrawsNone);
    context.restoreGState();
}

}  // namespace riri
