#pragma once

#include "platform/graphics/text_attributes.hpp"
#include "platform/ui/bar_appearance.hpp"

namespace platform::ui {

/// The colours and text of tab bar items in one layout (normal and selected states).
struct TabBarItemAppearance {
    std::optional<graphics::Color> normalIconColor;
    std::optional<graphics::Color> selectedIconColor;
    graphics::TextAttributes normalTitleTextAttributes;
    graphics::TextAttributes selectedTitleTextAttributes;
    std::optional<graphics::Color> badgeBackgroundColor;
};

/// A tab bar's look: background plus item appearance per layout.
struct TabBarAppearance : BarAppearance {
    TabBarItemAppearance stackedLayoutAppearance;
    TabBarItemAppearance inlineLayoutAppearance;
    TabBarItemAppearance compactInlineLayoutAppearance;
    std::optional<graphics::Color> selectionIndicatorTintColor;
};

}  // namespace platform::ui
