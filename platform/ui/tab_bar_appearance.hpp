#pragma once

#include "platform/ui/bar_appearance.hpp"
#include "platform/ui/text_attributes.hpp"

namespace platform::ui {

/// The colours and text of tab bar items in one layout (normal and selected states).
struct TabBarItemAppearance {
    std::optional<Color> normalIconColor;
    std::optional<Color> selectedIconColor;
    TextAttributes normalTitleTextAttributes;
    TextAttributes selectedTitleTextAttributes;
    std::optional<Color> badgeBackgroundColor;
};

/// A tab bar's look: background plus item appearance per layout.
struct TabBarAppearance : BarAppearance {
    TabBarItemAppearance stackedLayoutAppearance;
    TabBarItemAppearance inlineLayoutAppearance;
    TabBarItemAppearance compactInlineLayoutAppearance;
    std::optional<Color> selectionIndicatorTintColor;
};

}  // namespace platform::ui
