/*
 * Builds the program's date and time texts: day counts and calendar boundaries in the user's
 * calendar, database-style texts in the user's time zone, display texts through per-thread cached
 * formatters, and time-ago phrases picked from fixed wordings. Display members turn an optional
 * locale identifier into a format context, then withPattern or withStyles key a cached formatter
 * by its pattern or styles plus that context. Time-ago members hand a wording to chooseTimeAgo,
 * which picks the text and its count; timeAgo then optionally looks the text up in the string
 * table before filling in the count. LocalizedTimeAgoTexts memoizes those results by choice for
 * one end date.
 */
#include "model/date_texts.hpp"

#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>

#include "platform/core/clock.hpp"
#include "platform/core/date_formatting.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/core/repeated_date_formatter.hpp"
#include "platform/core/string_table.hpp"
#include "platform/core/text_format.hpp"

namespace riri {

namespace core = platform::core;

namespace {

constexpr double kSecondsPerDay = 86400.0;

core::Calendar currentCalendar() {
    return core::Calendar::current();
}

std::string currentTimeZone() {
    return core::PlatformSettings::current().timeZoneIdentifier;
}

core::DateFormatContext contextFor(const LocaleIdentifier& localeIdentifier) {
    // A missing identifier means the user's whole current context, not only the user's locale.
    return localeIdentifier ? core::DateFormatContext::forLocale(*localeIdentifier)
                            : core::DateFormatContext::current();
}

/// The 24-hour members fall back to a locale with a 24-hour clock.
core::DateFormatContext contextFor24(const LocaleIdentifier& localeIdentifier) {
    // A given identifier is used as is, so only a missing one gets the 24-hour fallback locale.
    return core::DateFormatContext::forLocale(localeIdentifier.value_or("en_GB"));
}

/// Lists format the same few patterns for thousands of rows: each thread keeps the
/// formatters it made, by pattern and context, instead of building one per text.
class FormatterCache {
  public:
    template <class Make>
    std::string format(const std::string& key, Date date, Make make) {
        // The key holds the pattern or styles together with the whole context, so two contexts
        // never share a formatter.
        auto found = formatters_.find(key);
        if (found == formatters_.end()) {
            // When full, the whole map is dropped rather than one entry evicted; the next distinct
            // keys refill it from empty.
            if (formatters_.size() >= kLimit) {
                formatters_.clear();
            }
            // make runs only on a miss, so building a formatter costs once per key until the next
            // clear.
            found = formatters_.emplace(key, make()).first;
        }
        return found->second.format(date);
    }

  private:
    static constexpr std::size_t kLimit = 64;
    std::unordered_map<std::string, core::RepeatedDateFormatter> formatters_;
};

FormatterCache& formatterCache() {
    // One cache per thread, so no lock is needed and a formatter is never used by two threads.
    thread_local FormatterCache cache;
    return cache;
}

std::string contextKey(const core::DateFormatContext& context) {
    // Control characters separate the fields, so that, for example, locale "ab" with calendar "c"
    // and locale "a" with calendar "bc" give different keys.
    return context.localeIdentifier + '\x1f' + context.calendarIdentifier + '\x1f' +
           context.timeZoneIdentifier;
}

std::string withPattern(Date date, const char* pattern, const core::DateFormatContext& context) {
    return formatterCache().format(std::string(pattern) + '\x1e' + contextKey(context), date,
                                   [&] { return core::RepeatedDateFormatter(pattern, context); });
}

std::string withStyles(Date date, core::DateFormatStyle dateStyle, core::DateFormatStyle timeStyle,
                       const core::DateFormatContext& context) {
    // Styles enter the key by their numeric enum values, followed by the same context part as
    // pattern keys.
    const std::string key = std::to_string(static_cast<int>(dateStyle)) + '/' +
                            std::to_string(static_cast<int>(timeStyle)) + '\x1e' +
                            contextKey(context);
    return formatterCache().format(
        key, date, [&] { return core::RepeatedDateFormatter(dateStyle, timeStyle, context); });
}

/// Counts go into "%d" texts as 32-bit integers; out-of-range values (and NaN) saturate
/// instead of overflowing.
int toCount(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    // The largest int is exactly representable as a double, so these comparisons are exact;
    // in-range values are cut toward zero by the cast, e.g. 59.9 gives 59.
    constexpr double kMax = std::numeric_limits<int>::max();
    constexpr double kMin = std::numeric_limits<int>::min();
    if (value >= kMax) {
        return std::numeric_limits<int>::max();
    }
    if (value <= kMin) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

/// The texts of one time-ago wording. yesterday applies to a start on the calendar day
/// before today; dayBeforeYesterday (when set) to a start less than two days back that lies
/// earlier.
struct TimeAgoWording {
    const char* oneSecond;
    const char* seconds;
    const char* oneMinute;
    const char* minutes;
    const char* oneHour;
    const char* hourAndAHalf;
    const char* hours;
    const char* yesterday;
    const char* dayBeforeYesterday;
    const char* days;
    const char* oneMonth;
    const char* months;
    const char* oneYear;
    const char* years;
};

constexpr TimeAgoWording kEnglishShort{
    "one second ago", "%d seconds ago", "a minute ago", "%d min.ago",  "an hour ago",
    "an hour ½ ago",  "%d hrs ago",     "yesterday",    nullptr,       "%d days ago",
    "one month ago",  "%d months ago",  "one year ago", "%d years ago"};

constexpr TimeAgoWording kEnglishShortLocalized{
    "one second ago", "%d seconds ago", "a minute ago", "%d min.ago",  "an hour ago",
    "an hr ½ ago",    "%d hrs ago",     "yesterday",    nullptr,       "%d days ago",
    "one month ago",  "%d months ago",  "one year ago", "%d years ago"};

constexpr TimeAgoWording kEnglishLong{
    "one second ago", "%d seconds ago", "a minute ago", "%d minutes ago", "an hour ago",
    "an hour ½ ago",  "%d hours ago",   "yesterday",    nullptr,          "%d days ago",
    "one month ago",  "%d months ago",  "one year ago", "%d years ago"};

constexpr TimeAgoWording kItalianShort{
    "un secondo fa", "%d secondi fa", "un minuto fa", "%d min.fa",    "un'ora fa",
    "un'ora ½ fa",   "%d ore fa",     "ieri",         "ieri l'altro", "%d giorni fa",
    "un mese fa",    "%d mesi fa",    "un anno fa",   "%d anni fa"};

constexpr TimeAgoWording kItalianLong{
    "un secondo fa", "%d secondi fa", "un minuto fa", "%d minuti fa", "un'ora fa",
    "un'ora ½ fa",   "%d ore fa",     "ieri",         "ieri l'altro", "%d giorni fa",
    "un mese fa",    "%d mesi fa",    "un anno fa",   "%d anni fa"};

/// Which text of a wording applies, and the count that goes into it (if it takes one).
struct TimeAgoChoice {
    const char* text;
    std::optional<int> count;
};

TimeAgoChoice chooseTimeAgo(const TimeAgoWording& wording, Date startDate, Date endDate) {
    // Seconds as a double; the bands below are tried in order, each upper bound exclusive.
    const double s = endDate.secondsSince(startDate);
    if (s < 60) {
        // Only exactly one second takes the singular; 0 or a fraction such as 1.5 takes the
        // counted text (1.5 writes 1).
        if (s == 1) {
            return {wording.oneSecond, std::nullopt};
        }
        return {wording.seconds, toCount(s)};
    }
    if (s < 120) {
        return {wording.oneMinute, std::nullopt};
    }
    if (s < 2700) {
        // From 120 s up to 2699 s, the whole minutes, e.g. 2699 s gives 44.
        return {wording.minutes, toCount(std::floor(s / 60))};
    }
    if (s < 5400) {
        // From 45 up to 90 minutes the text reads one hour.
        return {wording.oneHour, std::nullopt};
    }
    // Only 5400 up to 7199 s reaches here with a floor of 1, e.g. 6000 s; from 7200 s the hour
    // count starts at 2.
    if (std::floor(s / 3600) == 1) {
        return {wording.hourAndAHalf, std::nullopt};
    }
    // Anything under a day of seconds reads in hours, even when the start lay on yesterday's
    // calendar day.
    if (s < kSecondsPerDay) {
        return {wording.hours, toCount(std::floor(s / 3600))};
    }
    if (s < 2 * kSecondsPerDay) {
        // isYesterday compares with the clock's today, not with endDate; for a wording without
        // this text it is never called.
        if (wording.dayBeforeYesterday != nullptr && !isYesterday(startDate)) {
            return {wording.dayBeforeYesterday, std::nullopt};
        }
        return {wording.yesterday, std::nullopt};
    }
    if (s < 30 * kSecondsPerDay) {
        // Whole days from 2 to 29, e.g. 200000 s gives 2.
        return {wording.days, toCount(std::floor(s / kSecondsPerDay))};
    }
    // 30 days of seconds; with it the year band starts at 360 days.
    constexpr double kMonth = 2592000;
    if (s < 12 * kMonth) {
        const double m = std::floor(s / kMonth);
        // m is at least 1 here, so this is exactly one month: 45 days gives one month, 65 days
        // gives 2 months.
        if (m <= 1) {
            return {wording.oneMonth, std::nullopt};
        }
        return {wording.months, toCount(m)};
    }
    // A year is 12 such months: 700 days gives floor(700 / 360) = 1 and reads one year, 800 days
    // gives 2.
    const double y = std::floor(s / kMonth / 12);
    if (y <= 1) {
        return {wording.oneYear, std::nullopt};
    }
    return {wording.years, toCount(y)};
}

std::string timeAgo(const TimeAgoWording& wording, bool localized, std::optional<Date> startDate,
                    Date endDate) {
    if (!startDate) {
        return std::string();
    }
    const TimeAgoChoice choice = chooseTimeAgo(wording, *startDate, endDate);
    // The string table is searched with the English text as key, and the count goes into whatever
    // text it returns.
    const std::string text = localized ? core::localized(choice.text) : choice.text;
    // Texts without a count skip formatText and are returned exactly as stored.
    if (!choice.count) {
        return text;
    }
    return core::formatText(text, {*choice.count});
}

std::string countDaysText(std::int64_t count) {
    if (count == 0) {
        return "Today";
    }
    if (count == 1) {
        return "Yesterday";
    }
    return std::to_string(count) + " days ago";
}

}  // namespace

int daysAgo(Date date) {
    return currentCalendar().dayDifference(date, core::now());
}

std::uint64_t daysAgoAgainstMidnight(Date date) {
    const std::int64_t days = currentCalendar().calendarDaysBetween(date, core::now());
    // A date in the future gives a negative count, clamped to 0 before the unsigned conversion.
    return days > 0 ? static_cast<std::uint64_t>(days) : 0;
}

std::string stringDaysAgo(Date date) {
    return stringDaysAgoAgainstMidnight(date, true);
}

std::string stringDaysAgoAgainstMidnight(Date date, bool againstMidnight) {
    if (againstMidnight) {
        return countDaysText(static_cast<std::int64_t>(daysAgoAgainstMidnight(date)));
    }
    return countDaysText(daysAgo(date));
}

int weekday(Date date) {
    return currentCalendar().weekday(date);
}

bool isToday(Date date) {
    return currentCalendar().calendarDaysBetween(date, core::now()) == 0;
}

bool isYesterday(Date date) {
    return currentCalendar().calendarDaysBetween(date, core::now()) == 1;
}

Date beginningOfDay(Date date) {
    return currentCalendar().startOfDay(date);
}

Date beginningOfWeek(Date date) {
    return currentCalendar().startOfWeek(date);
}

Date endOfWeek(Date date) {
    const core::Calendar calendar = currentCalendar();
    // With weekday 4 the date moves 3 days ahead, with 7 it stays where it is.
    return calendar.addingDays(date, 7 - calendar.weekday(date));
}

std::string dbFormatString() {
    return "yyyy-MM-dd HH:mm:ss";
}

std::optional<Date> dateFromString(const std::string& text) {
    // Read in the user's time zone, so the same text gives a different instant under a different
    // zone.
    return core::parseMachineDate(text, dbFormatString(), currentTimeZone());
}

std::string stringFromDate(Date date, const std::string& format) {
    return core::formatMachineDate(date, format, currentTimeZone());
}

std::string stringFromDate(Date date) {
    return stringFromDate(date, dbFormatString());
}

std::string stringForDisplayFromDate(Date date, bool prefixed) {
    const core::Calendar calendar = currentCalendar();
    const Date now = core::now();
    std::string pattern;
    // Strictly later: midnight itself already reads as the day, not as a time of it.
    if (date > calendar.startOfDay(now)) {
        // Any date after today's midnight, later days included, shows only its time.
        pattern = prefixed ? "'at' h:mm a" : "h:mm a";
    } else {
        // Strictly after now minus seven days of seconds, so a date exactly a week back already
        // gets a month and day.
        if (date > now.addingSeconds(-7 * kSecondsPerDay)) {
            pattern = "EEEE";
        } else if (calendar.extendedYear(date) < calendar.extendedYear(now)) {
            pattern = "MMM d, yyyy";
        } else {
            pattern = "MMM d";
        }
        if (prefixed) {
            // Quoted so that the formatter writes the word literally instead of reading it as
            // pattern letters.
            pattern = "'on' " + pattern;
        }
    }
    // Formats directly rather than through the per-thread cache, always with the user's context.
    return core::formatDate(date, pattern, core::DateFormatContext::current());
}

std::string stringForDisplayFromDate(Date date) {
    return stringForDisplayFromDate(date, false);
}

std::string niceDate(Date date, const LocaleIdentifier& localeIdentifier) {
    return withPattern(date, "MMM d, yyyy h:mm a z", contextFor(localeIdentifier));
}

std::string niceDateNoTZ(Date date, const LocaleIdentifier& localeIdentifier) {
    return withPattern(date, "MMM d, yyyy h:mm a", contextFor(localeIdentifier));
}

std::string niceDateNoTZ24(Date date, const LocaleIdentifier& localeIdentifier) {
    return withStyles(date, core::DateFormatStyle::mediumStyle, core::DateFormatStyle::shortStyle,
                      contextFor24(localeIdentifier));
}

std::string niceDateWithSecsNoTZ24(Date date, const LocaleIdentifier& localeIdentifier) {
    return withStyles(date, core::DateFormatStyle::mediumStyle, core::DateFormatStyle::mediumStyle,
                      contextFor24(localeIdentifier));
}

std::string niceTimeNoTZ(Date date, const LocaleIdentifier& localeIdentifier) {
    return withPattern(date, "h:mm a", contextFor(localeIdentifier));
}

std::string niceTimeNoTZ24(Date date, const LocaleIdentifier& localeIdentifier) {
    return withStyles(date, core::DateFormatStyle::none, core::DateFormatStyle::shortStyle,
                      contextFor24(localeIdentifier));
}

std::string timeShortStyle(Date date) {
    return withStyles(date, core::DateFormatStyle::none, core::DateFormatStyle::shortStyle,
                      core::DateFormatContext::current());
}

std::string goodDate(Date date, const LocaleIdentifier& localeIdentifier) {
    return withStyles(date, core::DateFormatStyle::longStyle, core::DateFormatStyle::none,
                      contextFor(localeIdentifier));
}

std::string goodDateShort(Date date, const LocaleIdentifier& localeIdentifier) {
    return withStyles(date, core::DateFormatStyle::mediumStyle, core::DateFormatStyle::none,
                      contextFor(localeIdentifier));
}

std::string monthAndYear(Date date, const LocaleIdentifier& localeIdentifier) {
    return withPattern(date, "MMM yyyy", contextFor(localeIdentifier));
}

std::string dayAndMonth(Date date, const LocaleIdentifier& localeIdentifier) {
    const bool monthFirst = localeIdentifier && *localeIdentifier == "en_US";
    return withPattern(date, monthFirst ? "MMM d" : "d MMM", contextFor(localeIdentifier));
}

std::string shortDate(Date date, const LocaleIdentifier& localeIdentifier) {
    return withPattern(date, "MMM d, h:mm a", contextFor(localeIdentifier));
}

std::string numericDate(Date date, const LocaleIdentifier& localeIdentifier) {
    // Quoted parts are literal separators; hh is the 12-hour hour, followed by the day period.
    return withPattern(date, "yyyy'-'MM'-'dd'_'hh:mma", contextFor(localeIdentifier));
}

std::string numericDateZ(Date date, const LocaleIdentifier& localeIdentifier) {
    return withPattern(date, "yyyy'-'MM'-'dd hh:mma zzz", contextFor(localeIdentifier));
}

std::string timeIntervalWithStartDate(std::optional<Date> startDate, Date endDate) {
    // These members differ only in wording and in whether the text is looked up in the string
    // table.
    return timeAgo(kEnglishShort, false, startDate, endDate);
}

std::string timeIntervalWithStartDate_localized(std::optional<Date> startDate, Date endDate) {
    return timeAgo(kEnglishShortLocalized, true, startDate, endDate);
}

std::string timeIntervalWithStartDate_long(std::optional<Date> startDate, Date endDate) {
    return timeAgo(kEnglishLong, false, startDate, endDate);
}

std::string timeIntervalWithStartDate_long_localized(std::optional<Date> startDate, Date endDate) {
    return timeAgo(kEnglishLong, true, startDate, endDate);
}

std::string timeIntervalWithStartDate_ITA(std::optional<Date> startDate, Date endDate) {
    return timeAgo(kItalianShort, false, startDate, endDate);
}

std::string timeIntervalWithStartDate_ITA_long(std::optional<Date> startDate, Date endDate) {
    return timeAgo(kItalianLong, false, startDate, endDate);
}

const std::string& LocalizedTimeAgoTexts::text(Date startDate) {
    // The choice alone decides the written text here, since this wording has no text that depends
    // on the clock's today.
    const TimeAgoChoice choice = chooseTimeAgo(kEnglishShortLocalized, startDate, endDate_);
    // The text pointer identifies the choice, as each text of the wording is its own constant;
    // texts without a count use 0.
    const std::pair<const char*, int> key{choice.text, choice.count.value_or(0)};
    if (auto found = written_.find(key); found != written_.end()) {
        return found->second;
    }
    // On a miss timeAgo repeats the choice and writes the text; std::map keeps its values in place
    // across later inserts, so a returned reference stays valid while this object lives.
    return written_.emplace(key, timeAgo(kEnglishShortLocalized, true, startDate, endDate_))
        .first->second;
}

}  // namespace riri
