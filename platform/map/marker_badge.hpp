#pragma once

#include <optional>
#include <string>

#include "platform/graphics/color.hpp"
#include "platform/graphics/image.hpp"

namespace platform::map {

/// What a balloon marker's badge shows.
struct MarkerBadgeLook {
    graphics::Color tint;
    graphics::Color glyphTint;
    std::optional<std::string> glyphText;
    std::optional<graphics::Image> glyphImage;
};

/// The badge picture of a look, at the main screen's scale in the current interface style.
/// Badges of one look are drawn once and shared by every marker that shows it: the clusters
/// of a zooming map change at almost every frame, and each new one would otherwise draw its
/// badge and its count's text again.
std::optional<graphics::Image> markerBadge(const MarkerBadgeLook& look, double side);

}  // namespace platform::map
