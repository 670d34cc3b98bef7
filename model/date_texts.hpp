#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/core/date.hpp"

// Texts and day arithmetic for event times. Unless a function says otherwise it works in the
// user's calendar, locale and time zone (platform settings) and takes "now" from the clock.
// Every function builds its own formatter and calendar, so any thread may call them.
namespace riri {

using platform::core::Date;
using LocaleIdentifier = std::optional<std::string>;

// Day counts and day texts.

/// Whole days from the date to now (the day component of the difference); negative for a
/// date in the future.
int daysAgo(Date date);
/// Days from the date's day to today's, counted in calendar days (so a day made short or
/// long by a time change still counts once); 0 for today and for dates in the future.
std::uint64_t daysAgoAgainstMidnight(Date date);
/// "Today", "Yesterday" or "N days ago" (not localized), counted against midnight.
std::string stringDaysAgo(Date date);
/// As stringDaysAgo, counting with daysAgoAgainstMidnight when the flag is set, else with
/// daysAgo.
std::string stringDaysAgoAgainstMidnight(Date date, bool againstMidnight);
/// 1 for Sunday ... 7 for Saturday in the Gregorian calendar.
int weekday(Date date);
/// Whether the date lies on today's / yesterday's calendar day.
bool isToday(Date date);
bool isYesterday(Date date);

// Week and day boundaries.

/// Local midnight of the date's day.
Date beginningOfDay(Date date);
/// Start of the calendar week that holds the date (the locale's first weekday).
Date beginningOfWeek(Date date);
/// The date moved forward by (7 - weekday) days, at the same time of day.
Date endOfWeek(Date date);

// Database-style texts: the POSIX locale and the Gregorian calendar in the user's time zone.

std::string dbFormatString();
/// The date of a "yyyy-MM-dd HH:mm:ss" text; none when the text does not match exactly.
std::optional<Date> dateFromString(const std::string& text);
std::string stringFromDate(Date date, const std::string& format);
std::string stringFromDate(Date date);

/// A short text for lists: the time when the date is today, the weekday within the last
/// seven days, else the day and month (and the year when it is not this year); prefixed
/// adds "at" / "on".
std::string stringForDisplayFromDate(Date date, bool prefixed);
std::string stringForDisplayFromDate(Date date);

// Display formats. A locale identifier, when given, sets the formatter's locale (with that
// locale's own calendar); without one the user's locale is used, except for the 24-hour
// members, which use "en_GB".

std::string niceDate(Date date, const LocaleIdentifier& localeIdentifier = std::nullopt);
std::string niceDateNoTZ(Date date, const LocaleIdentifier& localeIdentifier = std::nullopt);
std::string niceDateNoTZ24(Date date, const LocaleIdentifier& localeIdentifier = std::nullopt);
std::string niceDateWithSecsNoTZ24(Date date,
                                   const LocaleIdentifier& localeIdentifier = std::nullopt);
std::string niceTimeNoTZ(Date date, const LocaleIdentifier& localeIdentifier = std::nullopt);
std::string niceTimeNoTZ24(Date date, const LocaleIdentifier& localeIdentifier = std::nullopt);
std::string timeShortStyle(Date date);
std::string goodDate(Date date, const LocaleIdentifier& localeIdentifier = std::nullopt);
std::string goodDateShort(Date date, const LocaleIdentifier& localeIdentifier = std::nullopt);
std::string monthAndYear(Date date, const LocaleIdentifier& localeIdentifier = std::nullopt);
/// "MMM d" for exactly "en_US", "d MMM" for any other identifier or none.
std::string dayAndMonth(Date date, const LocaleIdentifier& localeIdentifier = std::nullopt);
std::string shortDate(Date date, const LocaleIdentifier& localeIdentifier = std::nullopt);
std::string numericDate(Date date, const LocaleIdentifier& localeIdentifier = std::nullopt);
std::string numericDateZ(Date date, const LocaleIdentifier& localeIdentifier = std::nullopt);

// Time-ago texts from a start to an end date: "" without a start; a month counts 30 days and
// a year 360. The _localized members look each English text up in the string table.

std::string timeIntervalWithStartDate(std::optional<Date> startDate, Date endDate);
std::string timeIntervalWithStartDate_localized(std::optional<Date> startDate, Date endDate);
std::string timeIntervalWithStartDate_long(std::optional<Date> startDate, Date endDate);
std::string timeIntervalWithStartDate_long_localized(std::optional<Date> startDate, Date endDate);
std::string timeIntervalWithStartDate_ITA(std::optional<Date> startDate, Date endDate);
std::string timeIntervalWithStartDate_ITA_long(std::optional<Date> startDate, Date endDate);

/// timeIntervalWithStartDate_localized for many start dates against one end date: each text
/// is looked up and written once, then handed out again (for a document of many events).
class LocalizedTimeAgoTexts {
  public:
    explicit LocalizedTimeAgoTexts(Date endDate) : endDate_(endDate) {}
    const std::string& text(Date startDate);

  private:
    Date endDate_;
    std::map<std::pair<const char*, int>, std::string> written_;
};

}  // namespace riri
