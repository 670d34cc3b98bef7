#pragma once

#include <string>

#include "platform/core/date.hpp"
#include "platform/graphics/color.hpp"
#include "platform/ui/label.hpp"

namespace riri {

/// What the extensions' event rows share: the magnitude with one decimal ("%.1f", always a
/// period), named colours of the catalogue, and the time and age labels.
std::string magnitudeText(float magnitude);

/// A colour of the catalogue; clear when the catalogue lacks it.
platform::graphics::Color catalogColor(const char* name);

/// The time label (the year in bold for an event over a year old, else the time of day, in
/// 11-point Helvetica Neue) and the age label of an event.
void fillEventTimeLabels(platform::ui::Label& timestamp, platform::ui::Label& timeago,
                         platform::core::Date origin, platform::core::Date now);

}  // namespace riri
