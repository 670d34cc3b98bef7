#pragma once

#include <string>

#include "platform/core/date.hpp"

namespace riri {

/// The time label of an event row in the extensions' views: the year (in the user's
/// calendar, no grouping), in bold, for an event more than a 365-day year old; otherwise the
/// time of day in the 24-hour style of the user's locale.
struct EventTimestampText {
    std::string text;
    bool bold = false;
};
EventTimestampText eventTimestampText(platform::core::Date origin, platform::core::Date now);

/// The age label beside it: "(<elapsed time>)" for an event of today or yesterday, else its
/// day and month in the user's locale.
std::string eventTimeAgoText(platform::core::Date origin, platform::core::Date now);

}  // namespace riri
