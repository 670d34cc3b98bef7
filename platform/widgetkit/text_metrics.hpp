#pragma once

#include <string>

#include "platform/graphics/attributed_string.hpp"
#include "platform/graphics/geometry.hpp"
#include "platform/graphics/text_layout.hpp"
#include "platform/widgetkit/view_layout.hpp"

namespace platform::widgetkit {

/// How a text view is set: its string with the letter spacing it needs, and the layout.
struct TextSetting {
    graphics::AttributedString string;
    graphics::TextLayoutOptions options;
};

/// The setting of a text within `width` (kInfinity: unbounded): wrapped over as many lines
/// as its limit allows, the last one cut with an ellipsis; a one-line text that may tighten
/// first closes its letters up a little.
TextSetting textSetting(const std::string& text, const ViewEnvironment& environment, double width);
/// Its size within `width`; an empty text is one line high.
graphics::Size textSize(const std::string& text, const ViewEnvironment& environment, double width);

}  // namespace platform::widgetkit
