#pragma once

#include <optional>

#include "platform/ui/color.hpp"
#include "platform/ui/geometry.hpp"
#include "platform/ui/image.hpp"

namespace platform::ui {

/// The drawing properties of a view's layer that screens set directly: border, rounded
/// corners, clipping, shadow and contents.
struct Layer {
    double borderWidth = 0;
    /// Black when unset, as layers draw their border.
    std::optional<Color> borderColor;
    double cornerRadius = 0;
    bool masksToBounds = false;
    std::optional<Color> shadowColor;
    double shadowOpacity = 0;
    Size shadowOffset{0, -3};
    double shadowRadius = 3;
    double zPosition = 0;
    /// An image the layer shows under the view's own drawing.
    std::optional<Image> contents;
};

}  // namespace platform::ui
