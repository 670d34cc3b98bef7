/*
 * Draws the cell background gradient over the whole bounds unless skipped. It adds the skip flag
 * to the view's description after the base View fields.
 */
#include "model/ui/ui_view_with_gradient.hpp"

#include "model/ui/gradient_drawing.hpp"
#include "platform/ui/view_description.hpp"

namespace riri {

void UIViewWithGradient::draw(platform::graphics::GraphicsContext& context,
                              const platform::graphics::Rect&) {
    if (skipGradient_) {
        return;
    }
    constexpr double kGrey = 230.0 / 255.0;
    // It draws over bounds() rather than the dirty rect, so a partial redraw keeps the gradient's
    // full geometry.
    drawVerticalGradient(context, platform::graphics::Color::white(),
                         platform::graphics::Color(kGrey, kGrey, kGrey, 1), bounds());
}

void UIViewWithGradient::describe(platform::ui::ViewDescription& out) const {
    View::describe(out);
    out.set("skipGradient", skipGradient_);
}

}  // namespace riri
