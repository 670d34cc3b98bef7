#pragma once

#include <optional>
#include <string>

#include "platform/graphics/color.hpp"

namespace riri {

/// How the shapes of an overlay file are drawn. `title` and `subtitle` name a plate-interface
/// line (its `Name` and `LABEL`); the shared per-file entries have neither.
struct MyOverlayRenderFeature {
    std::optional<std::string> title;
    std::optional<std::string> subtitle;
    std::optional<platform::graphics::Color> strokeColor;
    /// Polygons only; none for lines.
    std::optional<platform::graphics::Color> fillColor;
    /// Points.
    double lineWidth = 0;

    friend bool operator==(const MyOverlayRenderFeature&, const MyOverlayRenderFeature&) = default;
};

}  // namespace riri
