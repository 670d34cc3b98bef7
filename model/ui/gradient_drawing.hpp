#pragma once

#include "platform/graphics/color.hpp"
#include "platform/graphics/geometry.hpp"
#include "platform/graphics/graphics_context.hpp"

namespace riri {

/// Fills `rect` with a vertical gradient from `top` at its top edge to `bottom` at its
/// bottom edge, nothing beyond it; the context's state is left as it was.
void drawVerticalGradient(platform::graphics::GraphicsContext& context,
                          const platform::graphics::Color& top,
                          const platform::graphics::Color& bottom,
                          const platform::graphics::Rect& rect);

}  // namespace riri
