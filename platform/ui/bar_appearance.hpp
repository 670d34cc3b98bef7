#pragma once

#include <optional>

#include "platform/ui/color.hpp"
#include "platform/ui/image.hpp"

namespace platform::ui {

/// The background of a bar appearance: what the configure calls set up.
enum class BarBackground { defaultBackground, opaque, transparent };

/// What every bar appearance has: background colour or image and the shadow line.
struct BarAppearance {
    BarBackground background = BarBackground::defaultBackground;
    std::optional<Color> backgroundColor;
    std::optional<Image> backgroundImage;
    std::optional<Color> shadowColor;
    std::optional<Image> shadowImage;

    void configureWithDefaultBackground() {
        background = BarBackground::defaultBackground;
        backgroundColor.reset();
        shadowColor = Color::separator();
    }
    void configureWithOpaqueBackground() {
        background = BarBackground::opaque;
        backgroundColor = Color::systemBackground();
        shadowColor = Color::separator();
    }
    void configureWithTransparentBackground() {
        background = BarBackground::transparent;
        backgroundColor = Color::clear();
        shadowColor = Color::clear();
    }
};

}  // namespace platform::ui
