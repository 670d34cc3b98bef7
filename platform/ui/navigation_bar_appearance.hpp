#pragma once

#include "platform/ui/bar_appearance.hpp"
#include "platform/ui/text_attributes.hpp"

namespace platform::ui {

/// A navigation bar's look: background plus title and button text attributes.
struct NavigationBarAppearance : BarAppearance {
    TextAttributes titleTextAttributes;
    TextAttributes largeTitleTextAttributes;
    TextAttributes buttonTitleTextAttributes;
    TextAttributes doneButtonTitleTextAttributes;
    std::optional<Image> backIndicatorImage;
};

}  // namespace platform::ui
