#include "model/ui/gradient_drawing.hpp"

namespace riri {

void drawVerticalGradient(platform::ui::GraphicsContext& context, const platform::ui::Color& top,
                          const platform::ui::Color& bottom, const platform::ui::Rect& rect) {
    using namespace platform::ui;
    const Gradient gradient{{Gradient::Stop{top, 0}, Gradient::Stop{bottom, 1}}};
    context.saveGState();
    context.clipToRect(rect);
    context.drawLinearGradient(gradient, Point{rect.midX(), rect.minY()},
                               Point{rect.midX(), rect.maxY()}, gradientDrawsNone);
    context.restoreGState();
}

}  // namespace riri
