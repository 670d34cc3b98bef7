/*
 * Picks the timestamp and age labels of an event row: the year for events more than 365 days older
 * than now, else the 24-hour time; elapsed time only for events of today or yesterday.
 */
#include "model/event_time_texts.hpp"

#include "model/date_texts.hpp"
#include "platform/core/date_formatting.hpp"
#include "platform/core/platform_settings.hpp"

namespace riri {

namespace {

constexpr double kYearSeconds = 31536000.0;

}  // namespace

EventTimestampText eventTimestampText(platform::core::Date origin, platform::core::Date now) {
    if (now.secondsSince(origin) > kYearSeconds) {
        return {
            platform::core::formatDate(origin, "y", platform::core::DateFormatContext::current()),
            true};
    }
    return {niceTimeNoTZ24(origin, platform::core::PlatformSettings::current().localeIdentifier),
            false};
}

std::string eventTimeAgoText(platform::core::Date origin, platform::core::Date now) {
    // Today and yesterday are judged by the clock, while the elapsed text measures up to now.
    if (isToday(origin) || isYesterday(origin)) {
        return "(" + timeIntervalWithStartDate_localized(origin, now) + ")";
    }
    return dayAndMonth(origin, platform::core::PlatformSettings::current().localeIdentifier);
}

}  // namespace riri
