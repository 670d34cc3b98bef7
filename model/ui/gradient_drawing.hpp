#pragma once

#include "platform/ui/color.hpp"
#include "platform/ui/geometry.hpp"
#include "platform/ui/graphics_context.hpp"

namespace riri {

/// Fills `rect` with a vertical gradient from `top` at its top edge to `bottom` at its
/// bottom edge, nothing beyond it; the context's state is left as it was.
void drawVerticalGradient(platform::ui::GraphicsContext& context, const platform::ui::Color& top,
                          const platform::ui::Color& bottom, const platform::ui::Rect& rect);

}  // namespace riri
