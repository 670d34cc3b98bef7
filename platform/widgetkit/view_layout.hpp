#pragma once

#include <optional>
#include <vector>

#include "platform/graphics/color.hpp"
#include "platform/graphics/font.hpp"
#include "platform/graphics/geometry.hpp"
#include "platform/widgetkit/view.hpp"

namespace platform::widgetkit {

/// What a view inherits from the views around it.
struct ViewEnvironment {
    FontSpec font = FontSpec::system(17);
    graphics::Color foregroundColor = graphics::Color::black();
    int lineLimit = 0;  ///< 0: as many lines as needed
    bool tightening = false;
    bool monospacedDigits = false;

    /// This environment with what an environment view or a text sets.
    ViewEnvironment with(const ViewNode& node) const;
    graphics::Font resolvedFont() const;
};

/// A view placed in its parent's space, with its children placed.
struct PlacedView {
    const ViewNode* node = nullptr;
    graphics::Rect frame;
    ViewEnvironment environment;
    std::vector<PlacedView> children;
};

/// Lays a view out in a frame of the given size, as the widget's root.
PlacedView layOut(const View& root, graphics::Size size);

/// The size a view takes when offered `proposal` (a side may be kInfinity: as much as it
/// wants). Flexible views (colours, spacers, resizable images, unbounded frames) answer
/// kInfinity for an unbounded side.
graphics::Size sizeThatFits(const ViewNode& node, graphics::Size proposal,
                            const ViewEnvironment& environment);

}  // namespace platform::widgetkit
