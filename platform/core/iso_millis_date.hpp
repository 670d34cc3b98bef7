#pragma once

#include <optional>
#include <string_view>

#include "platform/core/date.hpp"

namespace platform::core {

/// The instant of a text of the form "2023-11-14T22:13:20.123+0100" (or "Z" for the zone),
/// read without ICU, written to `date`: a record decoder meets thousands of them per reply,
/// and a date formatter's parse costs some microseconds each. False, with `date` untouched,
/// for any other text, also for fields out of range and for years before 1600, where
/// calendars differ: those are left to the formatter, which then decides. (An optional date
/// returned from a call is put together on the stack and read back at once, which stalls the
/// processor on every stamp of a reply.)
bool readIsoMillisDate(std::string_view text, Date& date);

/// The same as an optional.
inline std::optional<Date> parseIsoMillisDate(std::string_view text) {
    Date date;
    return readIsoMillisDate(text, date) ? std::optional(date) : std::nullopt;
}

}  // namespace platform::core
