#pragma once

#include <optional>

#include "platform/graphics/color.hpp"
#include "platform/graphics/image.hpp"

namespace platform::ui {

/// The background of a bar appearance: what the configure calls set up.
enum class BarBackground { defaultBackground, opaque, transparent };

/// What every bar appearance has: background colour or image and the shadow line.
struct BarAppearance {
    BarBackground background = BarBackground::defaultBackground;
    std::optional<graphics::Color> backgroundColor;
    std::optional<graphics::Image> backgroundImage;
    std::optional<graphics::Color> shadowColor;
    std::optional<graphics::Image> shadowImage;

    void configureWithDefaultBackground() {
        background = BarBackground::defaultBackground;
        backgroundColor.reset();
        shadowColor = graphics::Color::separator();
    }
    void configureWithOpaqueBackground() {
        background = BarBackground::opaque;
        backgroundColor = graphics::Color::systemBackground();
        shadowColor = graphics::Color::separator();
    }
    void configureWithTransparentBackground() {
        background = BarBackground::transparent;
        backgroundColor = graphics::Color::clear();
        shadowColor = graphics::Color::clear();
    }
};

}  // namespace platform::ui
