#pragma once

#include <optional>

#include "platform/graphics/color.hpp"
#include "platform/graphics/geometry.hpp"
#include "platform/graphics/image.hpp"

namespace platform::ui {

/// The drawing properties of a view's layer that screens set directly: border, rounded
/// corners, clipping, shadow and contents.
struct Layer {
    double borderWidth = 0;
    /// Black when unset, as layers draw their border.
    std::optional<graphics::Color> borderColor;
    double cornerRadius = 0;
    bool masksToBounds = false;
    std::optional<graphics::Color> shadowColor;
    double shadowOpacity = 0;
    graphics::Size shadowOffset{0, -3};
    double shadowRadius = 3;
    double zPosition = 0;
    /// An image the layer shows under the view's own drawing.
    std::optional<graphics::Image> contents;
};

}  // namespace platform::ui
