/*
 * Toolbar look: the shared bar appearance plus text attributes for button titles.
 */
#pragma once

#include "platform/graphics/text_attributes.hpp"
#include "platform/ui/bar_appearance.hpp"

namespace platform::ui {

/// A toolbar's look.
struct ToolbarAppearance : BarAppearance {
    graphics::TextAttributes buttonTitleTextAttributes;
};

}  // namespace platform::ui
