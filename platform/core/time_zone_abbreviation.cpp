/*
 * Formats the date with pattern "zzz" under the en_GB locale and the platform's current time-zone
 * identifier, so the abbreviation comes out in English.
 */
#include "platform/core/time_zone_abbreviation.hpp"

#include "platform/core/date_formatting.hpp"
#include "platform/core/platform_settings.hpp"

namespace platform::core {

std::string timeZoneAbbreviation(Date date) {
    DateFormatContext context;
    context.localeIdentifier = "en_GB";
    context.timeZoneIdentifier = PlatformSettings::current().timeZoneIdentifier;
    return formatDate(date, "zzz", context);
}

}  // namespace platform::core
