#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/uversion.h>

#include "platform/core/date.hpp"

// ICU's namespace is versioned (icu_72); its own macros declare into it.
U_NAMESPACE_BEGIN
class Calendar;
class DateFormat;
class Locale;
class TimeZone;
U_NAMESPACE_END

namespace platform::core {

/// Date and time styles of locale-dependent formats (none leaves that part out).
enum class DateFormatStyle { none, shortStyle, mediumStyle, longStyle, fullStyle };

/// The locale, calendar and time zone that a formatter or a calendar works in. Every ICU object
/// built from it gets these explicitly, so ICU's process defaults never take part.
struct DateFormatContext {
    std::string localeIdentifier = "en_US";  ///< ICU form, e.g. "it_IT"
    std::string calendarIdentifier;          ///< e.g. "japanese"; empty: the locale's own
    std::string timeZoneIdentifier = "UTC";  ///< IANA name

    /// The user's locale, calendar and time zone (PlatformSettings::current()).
    static DateFormatContext current();
    /// An explicit locale with the calendar that locale uses by default, in the user's time
    /// zone, as a formatter whose locale is set to that identifier behaves.
    static DateFormatContext forLocale(const std::string& localeIdentifier);
    /// The POSIX locale and the Gregorian calendar, for texts that machines read.
    static DateFormatContext posix(const std::string& timeZoneIdentifier);

    std::unique_ptr<icu::Locale> makeLocale() const;
    std::unique_ptr<icu::TimeZone> makeTimeZone() const;
};

/// One piece of a formatted date: the text of one field of the pattern, with its ICU field
/// number (UDateFormatField), or, with field -1, the literal text between fields.
struct DateTextPiece {
    int field = -1;
    std::string text;
};

/// A date formatter with a fixed pattern or fixed styles. Not safe for concurrent use: give
/// each thread its own (the free functions below make one per call).
class DateFormatter {
  public:
    /// An ICU pattern ("MMM d, yyyy h:mm a"); throws std::invalid_argument for a pattern that
    /// ICU refuses.
    DateFormatter(const std::string& pattern, const DateFormatContext& context);
    DateFormatter(DateFormatStyle dateStyle, DateFormatStyle timeStyle,
                  const DateFormatContext& context);
    DateFormatter(DateFormatter&&) noexcept;
    DateFormatter& operator=(DateFormatter&&) noexcept;
    ~DateFormatter();

    /// Parsing is lenient unless this is called: then the whole text must match the pattern,
    /// every field must be in range, and white space is refused at the start and, where the
    /// pattern has none, anywhere.
    void setStrictParsing();

    std::string format(Date date) const;
    /// The same text cut into its fields and the literal text between them, in order; empty
    /// when ICU does not say where its fields lie.
    std::vector<DateTextPiece> formatPieces(Date date) const;
    /// Whether the formatter counts in the Gregorian calendar.
    bool isGregorian() const;
    /// None when the text does not match (or, with strict parsing, has anything left over).
    /// A run of digits longer than any field of the pattern is refused before ICU reads it.
    std::optional<Date> parse(std::string_view text) const;

  private:
    std::unique_ptr<icu::DateFormat> format_;
    bool strict_ = false;
    bool patternHasBlank_ = false;
};

/// The empty text for a pattern that ICU refuses.
std::string formatDate(Date date, const std::string& pattern, const DateFormatContext& context);
std::string formatDate(Date date, DateFormatStyle dateStyle, DateFormatStyle timeStyle,
                       const DateFormatContext& context);

/// Machine texts ("yyyy-MM-dd HH:mm:ss"): POSIX locale, Gregorian calendar, the given zone.
std::string formatMachineDate(Date date, const std::string& pattern,
                              const std::string& timeZoneIdentifier);
/// Strict parse of a machine text: the whole text must match and every field be in range;
/// none also for a pattern that ICU refuses. Each thread keeps the formatters of the last few
/// patterns and zones, so this is cheap enough to call per record.
std::optional<Date> parseMachineDate(std::string_view text, const std::string& pattern,
                                     const std::string& timeZoneIdentifier);

/// Calendar arithmetic in one calendar and time zone. Copyable; methods are const and may be
/// called from any thread (each works on its own copy of the ICU calendar).
class Calendar {
  public:
    explicit Calendar(const DateFormatContext& context);
    /// The user's calendar, locale (first weekday) and time zone.
    static Calendar current();

    Calendar(const Calendar& other);
    Calendar& operator=(const Calendar& other);
    Calendar(Calendar&&) noexcept;
    Calendar& operator=(Calendar&&) noexcept;
    ~Calendar();

    /// The first instant of the date's local day (the next valid instant when midnight is
    /// skipped by a time change).
    Date startOfDay(Date date) const;
    /// The date's local day at the given wall-clock time (23:59:59 is the day's last second).
    Date settingTimeOfDay(Date date, int hour, int minute, int second) const;
    /// The first instant of the week that holds the date; the first weekday is the locale's.
    Date startOfWeek(Date date) const;
    /// The same wall-clock time `days` calendar days later (earlier when negative).
    Date addingDays(Date date, int days) const;
    /// 1 for Sunday ... 7 for Saturday.
    int weekday(Date date) const;
    /// The calendar's year counted without eras (so years compare across era changes).
    int extendedYear(Date date) const;
    /// Whole days that fit between `from` and `to` on the wall clock: the day component of
    /// the difference; negative when `to` is earlier.
    int dayDifference(Date from, Date to) const;
    /// How many local day boundaries lie between the two dates' days (0 on the same day,
    /// 1 when `from` lies on the day before `to`), whatever the length of the days between.
    std::int64_t calendarDaysBetween(Date from, Date to) const;
    bool isSameDay(Date a, Date b) const { return calendarDaysBetween(a, b) == 0; }

  private:
    std::unique_ptr<icu::Calendar> makeCalendar(Date date) const;
    std::unique_ptr<icu::Calendar> prototype_;
};

}  // namespace platform::core
