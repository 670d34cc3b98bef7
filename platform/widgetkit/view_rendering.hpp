#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "platform/graphics/geometry.hpp"
#include "platform/graphics/image.hpp"
#include "platform/graphics/user_interface_style.hpp"
#include "platform/widgetkit/view.hpp"
#include "platform/widgetkit/view_layout.hpp"

namespace platform::widgetkit {

/// A widget's view drawn at one size.
struct ViewRendering {
    graphics::Image image;
    /// The placed tree: {"type", "frame": [x, y, width, height], properties, "children"}.
    nlohmann::json tree;
    /// The link of the whole widget (the first one set), if any.
    std::optional<std::string> url;
};

/// Lays the view out in `size` points and draws it, opaque, at `scale` pixels per point with
/// the interface style's colours (Cairo and Pango). None when no image can be made.
std::optional<ViewRendering> renderView(const View& view, graphics::Size size, double scale,
                                        graphics::UserInterfaceStyle style);

/// Draws a placed view into a Cairo context whose user space is points.
void drawPlacedView(cairo_t* cr, const PlacedView& placed, double scale,
                    graphics::UserInterfaceStyle style);

/// The placed tree as JSON, colours resolved for the style.
nlohmann::json dumpPlacedView(const PlacedView& placed, graphics::UserInterfaceStyle style);

/// The first link set in the placed tree.
std::optional<std::string> widgetURLOf(const PlacedView& placed);

}  // namespace platform::widgetkit
