#pragma once

#include "platform/graphics/text_attributes.hpp"
#include "platform/ui/bar_appearance.hpp"

namespace platform::ui {

/// A navigation bar's look: background plus title and button text attributes.
struct NavigationBarAppearance : BarAppearance {
    graphics::TextAttributes titleTextAttributes;
    graphics::TextAttributes largeTitleTextAttributes;
    graphics::TextAttributes buttonTitleTextAttributes;
    graphics::TextAttributes doneButtonTitleTextAttributes;
    std::optional<graphics::Image> backIndicatorImage;
};

}  // namespace platform::ui
