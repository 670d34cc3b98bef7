#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics/geometry.hpp"

namespace platform::widgetkit {

/// The sizes a home-screen widget comes in.
enum class WidgetFamily { systemSmall, systemMedium, systemLarge };

/// "systemMedium" and so on.
std::string_view widgetFamilyName(WidgetFamily family);
/// The family of a name ("systemLarge", or the short "large"); none for another text.
std::optional<WidgetFamily> widgetFamilyFromName(std::string_view name);
/// The size a phone's home screen gives the family, in points.
graphics::Size defaultDisplaySize(WidgetFamily family);

/// What the home screen tells a provider with each request.
struct TimelineContext {
    WidgetFamily family = WidgetFamily::systemMedium;
    graphics::Size displaySize;
    /// True while the widget gallery shows a preview: no network, sample data.
    bool isPreview = false;
};

}  // namespace platform::widgetkit
