#pragma once

// Drawing shared by the bars (library-internal).
#include <string>
#include <vector>

#include "platform/graphics/graphics_context.hpp"
#include "platform/ui/bar_appearance.hpp"
#include "platform/ui/bar_button_item.hpp"

namespace platform::ui::bar_drawing {

/// Fills the bar with its appearance's background (or `fallback`) and draws the shadow line.
void drawBackground(graphics::GraphicsContext& context, const graphics::Rect& bounds,
                    const BarAppearance& appearance, const std::optional<graphics::Color>& fallback,
                    bool shadowAtBottom);

/// Draws items from `x` towards the right (or left when `fromRight`) and returns the x
/// reached.
double drawItems(graphics::GraphicsContext& context,
                 const std::vector<std::shared_ptr<BarButtonItem>>& items, double x,
                 const graphics::Rect& bounds, const graphics::Color& tint,
                 const graphics::TextAttributes& attributes, bool fromRight);

/// Titles (or "image", "custom") of items, for dumps.
std::vector<std::string> itemTexts(const std::vector<std::shared_ptr<BarButtonItem>>& items);

}  // namespace platform::ui::bar_drawing
