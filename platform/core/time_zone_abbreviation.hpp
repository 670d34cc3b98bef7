#pragma once

#include <string>

#include "platform/core/date.hpp"

namespace platform::core {

/// The short name of the user's time zone at `date` ("CET", "CEST", "PST"), in English
/// whatever the locale, as the system reports a zone's abbreviation; a zone without one gives
/// its offset ("GMT+3"). Empty only when no text can be made.
std::string timeZoneAbbreviation(Date date);

}  // namespace platform::core
