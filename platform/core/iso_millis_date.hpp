#pragma once

#include <optional>
#include <string_view>

#include "platform/core/date.hpp"

namespace platform::core {

/// The instant of a text of the form "2023-11-14T22:13:20.123+0100" (or "Z" for the zone),
/// read without ICU: a record decoder meets thousands of them per reply, and a date
/// formatter's parse costs some microseconds each. None for any other text, also for fields
/// out of range and for years before 1600, where calendars differ: those are left to the
/// formatter, which then decides.
std::optional<Date> parseIsoMillisDate(std::string_view text);

}  // namespace platform::core
