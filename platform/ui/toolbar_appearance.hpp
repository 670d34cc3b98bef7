#pragma once

#include "platform/ui/bar_appearance.hpp"
#include "platform/ui/text_attributes.hpp"

namespace platform::ui {

/// A toolbar's look.
struct ToolbarAppearance : BarAppearance {
    TextAttributes buttonTitleTextAttributes;
};

}  // namespace platform::ui
