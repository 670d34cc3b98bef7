/*
 * Wraps ICU to format dates, parse them and do calendar arithmetic, always in the locale, calendar
 * and time zone of an explicit DateFormatContext. The context builds the ICU locale (with a
 * calendar keyword when one is named) and the time zone. DateFormatter builds an ICU format from a
 * pattern or from styles, then swaps in a calendar of the context's zone. Strict parsing adds
 * checks on white space and digit runs before ICU sees a text, and parseMachineDate keeps strict
 * POSIX formatters per thread. Calendar holds one prototype ICU calendar and clones it for every
 * query.
 */
#include "platform/core/date_formatting.hpp"

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/fpositer.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/stringpiece.h>
#include <unicode/timezone.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/platform_settings.hpp"

namespace platform::core {

namespace {

/// The platform names a few calendars differently from ICU's "calendar" keyword.
std::string icuCalendarKeyword(const std::string& identifier) {
    // Only these five identifiers are renamed. Any other, such as "japanese", is used as the
    // keyword unchanged.
    if (identifier == "republicOfChina") {
        return "roc";
    }
    if (identifier == "ethiopicAmeteAlem") {
        return "ethiopic-amete-alem";
    }
    if (identifier == "islamicCivil") {
        return "islamic-civil";
    }
    if (identifier == "islamicTabular") {
        return "islamic-tbla";
    }
    if (identifier == "islamicUmmAlQura") {
        return "islamic-umalqura";
    }
    return identifier;
}

icu::DateFormat::EStyle icuStyle(DateFormatStyle style) {
    switch (style) {
        case DateFormatStyle::none:
            return icu::DateFormat::kNone;
        case DateFormatStyle::shortStyle:
            return icu::DateFormat::kShort;
        case DateFormatStyle::mediumStyle:
            return icu::DateFormat::kMedium;
        case DateFormatStyle::longStyle:
            return icu::DateFormat::kLong;
        case DateFormatStyle::fullStyle:
            return icu::DateFormat::kFull;
    }
    // Reached only for a value outside the enumerators, such as one made by a cast; that part of
    // the format is then left out.
    return icu::DateFormat::kNone;
}

std::string toUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

/// Gives the formatter a calendar of the context's kind in the context's zone, replacing the
/// one ICU built from its defaults.
void adoptContextCalendar(icu::DateFormat& format, const DateFormatContext& context,
                          const icu::Locale& locale) {
    // The released time zone is adopted by the new ICU calendar, which owns it from then on.
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(
        icu::Calendar::createInstance(context.makeTimeZone().release(), locale, status));
    if (U_FAILURE(status) || !calendar) {
        throw std::runtime_error("ICU calendar unavailable for " + context.localeIdentifier);
    }
    // adoptCalendar takes ownership, so the unique_ptr lets go only after the checks; a throw
    // before this point still frees the calendar.
    format.adoptCalendar(calendar.release());
}

/// The longest run of digits that a text may hold for the formatter's pattern. ICU reads each
/// number field into a 32-bit integer, so a longer run wraps into a wrong value ("10:00:4294967297"
/// would read as 10:00:01) and in the fractional seconds it can fault. Nine digits fit every
/// field; abutting numeric fields ("yyyyMMddHHmmss") need as many as their letters.
int longestDigitRun(const icu::DateFormat& format) {
    constexpr int kLongestField = 9;
    const auto* simple = dynamic_cast<const icu::SimpleDateFormat*>(&format);
    // A format that is not a SimpleDateFormat has no pattern to read, so nine digits is the only
    // bound.
    if (simple == nullptr) {
        return kLongestField;
    }
    icu::UnicodeString pattern;
    simple->toPattern(pattern);
    int longest = kLongestField;
    int run = 0;
    bool quoted = false;
    // Counts consecutive unquoted pattern letters: "yyyyMMddHHmmss" gives a run of 14, while
    // "yyyy-MM-dd" never passes the floor of 9. A quote character toggles quoting and is not
    // itself a letter, so it ends a run.
    for (int32_t i = 0; i < pattern.length(); ++i) {
        const char16_t c = pattern.charAt(i);
        if (c == u'\'') {
            quoted = !quoted;
        }
        const bool letter = !quoted && ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'));
        run = letter ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

/// Whether the pattern has white space of its own (outside fields, quoted or not).
bool patternHasBlank(const icu::DateFormat& format) {
    const auto* simple = dynamic_cast<const icu::SimpleDateFormat*>(&format);
    if (simple == nullptr) {
        // Without a pattern to inspect it answers true, which turns off parse's check for white
        // space anywhere in the text.
        return true;
    }
    icu::UnicodeString pattern;
    simple->toPattern(pattern);
    // Steps by code point with moveIndex32, so a surrogate pair is tested as one character.
    for (int32_t i = 0; i < pattern.length(); i = pattern.moveIndex32(i, 1)) {
        if (u_isUWhiteSpace(pattern.char32At(i))) {
            return true;
        }
    }
    return false;
}

bool hasBlank(const icu::UnicodeString& text) {
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        if (u_isUWhiteSpace(text.char32At(i))) {
            return true;
        }
    }
    return false;
}

bool hasDigitRunLongerThan(const icu::UnicodeString& text, int limit) {
    int run = 0;
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        // u_isdigit accepts any Unicode decimal digit, so runs in other scripts are bounded too.
        // With a limit of 9, "1234567890" stops at its tenth digit.
        run = u_isdigit(text.char32At(i)) ? run + 1 : 0;
        if (run > limit) {
            return true;
        }
    }
    return false;
}

}  // namespace

DateFormatContext DateFormatContext::current() {
    const PlatformSettings settings = PlatformSettings::current();
    return DateFormatContext{settings.localeIdentifier, settings.calendarIdentifier,
                             settings.timeZoneIdentifier};
}

// The empty calendar identifier means makeLocale adds no calendar keyword, so ICU uses the
// locale's default calendar.
DateFormatContext DateFormatContext::forLocale(const std::string& localeIdentifier) {
    return DateFormatContext{localeIdentifier, std::string(),
                             PlatformSettings::current().timeZoneIdentifier};
}

DateFormatContext DateFormatContext::posix(const std::string& timeZoneIdentifier) {
    // The locale and calendar are fixed, so machine texts do not change with the user's settings;
    // only the zone varies.
    return DateFormatContext{"en_US_POSIX", "gregorian", timeZoneIdentifier};
}

std::unique_ptr<icu::Locale> DateFormatContext::makeLocale() const {
    auto locale = std::make_unique<icu::Locale>(icu::Locale::createCanonical(
        localeIdentifier.empty() ? "en_US_POSIX" : localeIdentifier.c_str()));
    // Only a non-empty calendar identifier sets the "calendar" keyword, after icuCalendarKeyword
    // renames it; "islamicCivil" becomes "islamic-civil".
    if (!calendarIdentifier.empty()) {
        UErrorCode status = U_ZERO_ERROR;
        locale->setKeywordValue("calendar", icuCalendarKeyword(calendarIdentifier).c_str(), status);
    }
    return locale;
}

std::unique_ptr<icu::TimeZone> DateFormatContext::makeTimeZone() const {
    // An unknown name gives ICU's "Etc/Unknown", which behaves as GMT.
    return std::unique_ptr<icu::TimeZone>(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZoneIdentifier)));
}

DateFormatter::DateFormatter(const std::string& pattern, const DateFormatContext& context) {
    const auto locale = context.makeLocale();
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern),
                                                          *locale, status);
    // ICU reports a refused pattern through status. It becomes invalid_argument, the one exception
    // that formatDate and parseMachineDate catch.
    if (U_FAILURE(status)) {
        throw std::invalid_argument("bad date pattern: " + pattern);
    }
    format_ = std::move(format);
    // If the calendar cannot be built this throws runtime_error, and format_ is freed along with
    // the half-built formatter.
    adoptContextCalendar(*format_, context, *locale);
}

DateFormatter::DateFormatter(DateFormatStyle dateStyle, DateFormatStyle timeStyle,
                             const DateFormatContext& context) {
    const auto locale = context.makeLocale();
    format_.reset(
        icu::DateFormat::createDateTimeInstance(icuStyle(dateStyle), icuStyle(timeStyle), *locale));
    // createDateTimeInstance signals failure by returning null, not through a status.
    if (!format_) {
        throw std::runtime_error("ICU date format unavailable for " + context.localeIdentifier);
    }
    adoptContextCalendar(*format_, context, *locale);
}

DateFormatter::DateFormatter(DateFormatter&&) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&&) noexcept = default;
DateFormatter::~DateFormatter() = default;

void DateFormatter::setStrictParsing() {
    format_->setLenient(false);
    // Without these ICU still takes a number for a month name, a prefix of a literal, or
    // another width of a field.
    UErrorCode status = U_ZERO_ERROR;
    format_->setBooleanAttribute(UDAT_PARSE_ALLOW_WHITESPACE, false, status);
    format_->setBooleanAttribute(UDAT_PARSE_ALLOW_NUMERIC, false, status);
    format_->setBooleanAttribute(UDAT_PARSE_PARTIAL_LITERAL_MATCH, false, status);
    format_->setBooleanAttribute(UDAT_PARSE_MULTIPLE_PATTERNS_FOR_MATCH, false, status);
    // The pattern's white space is looked up once here, so parse does not reread the pattern for
    // each text; the flag is used only while strict_ is set.
    strict_ = true;
    patternHasBlank_ = patternHasBlank(*format_);
}

std::string DateFormatter::format(Date date) const {
    icu::UnicodeString out;
    // ICU counts in milliseconds, so the seconds are scaled. The text follows the adopted calendar
    // and zone.
    format_->format(date.icuMillis(), out);
    return toUtf8(out);
}

// Walks ICU's field positions in order and fills each gap with a literal piece of field -1. For
// example, "10:05 AM" under "h:mm a" gives the hour "10", a literal ":", the minute "05", a
// literal " " and the AM/PM field "AM". A position that goes back, overlaps or runs past the text
// discards every piece, so a caller gets either a full cover of the text or nothing.
std::vector<DateTextPiece> DateFormatter::formatPieces(Date date) const {
    icu::UnicodeString out;
    icu::FieldPositionIterator positions;
    UErrorCode status = U_ZERO_ERROR;
    format_->format(date.icuMillis(), out, &positions, status);
    std::vector<DateTextPiece> pieces;
    if (U_FAILURE(status)) {
        return pieces;
    }
    icu::FieldPosition position;
    std::int32_t at = 0;
    while (positions.next(position)) {
        const std::int32_t begin = position.getBeginIndex();
        const std::int32_t end = position.getEndIndex();
        if (begin < at || end < begin || end > out.length()) {
            return {};  // fields out of order or overlapping: no pieces to speak of
        }
        if (begin > at) {
            pieces.push_back({-1, toUtf8(out.tempSubStringBetween(at, begin))});
        }
        pieces.push_back({position.getField(), toUtf8(out.tempSubStringBetween(begin, end))});
        at = end;
    }
    // Literal text after the last field, such as a trailing quoted suffix.
    if (at < out.length()) {
        pieces.push_back({-1, toUtf8(out.tempSubStringBetween(at))});
    }
    return pieces;
}

bool DateFormatter::isGregorian() const {
    const icu::Calendar* calendar = format_->getCalendar();
    // getType names the kind of ICU calendar; a missing calendar counts as not Gregorian.
    return calendar != nullptr && std::string_view(calendar->getType()) == "gregorian";
}

// The checks run before ICU reads the text. With strict parsing, a leading blank is always
// refused, and any blank is refused when the pattern has none. Every parse, strict or lenient,
// refuses a digit run longer than longestDigitRun, such as eleven digits against "HH:mm:ss".
std::optional<Date> DateFormatter::parse(std::string_view text) const {
    const icu::UnicodeString input = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // ICU skips white space before a field even when strict; a machine text has none but
    // what its pattern writes.
    if (strict_ && !input.isEmpty() &&
        (u_isUWhiteSpace(input.char32At(0)) || (!patternHasBlank_ && hasBlank(input)))) {
        return std::nullopt;
    }
    if (hasDigitRunLongerThan(input, longestDigitRun(*format_))) {
        return std::nullopt;
    }
    icu::ParsePosition position(0);
    // parse() moves the calendar it is given; work on a copy so this stays const.
    std::unique_ptr<icu::Calendar> calendar(format_->getCalendar()->clone());
    // After clearing, the fields that the text does not set take the calendar's defaults instead
    // of values left by earlier use of the format's calendar.
    calendar->clear();
    format_->parse(input, *calendar, position);
    // An error index, or no progress at all, means nothing matched. A lenient parse that stops
    // early, as in "2024-01-01xyz" against "yyyy-MM-dd", still succeeds.
    if (position.getErrorIndex() >= 0 || position.getIndex() == 0) {
        return std::nullopt;
    }
    // A strict parse must use up the whole text.
    if (strict_ && position.getIndex() != input.length()) {
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    // getTime is where a strict calendar refuses fields out of range, such as a month of 13.
    const UDate millis = calendar->getTime(status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return Date::fromIcuMillis(millis);
}

std::string formatDate(Date date, const std::string& pattern, const DateFormatContext& context) {
    try {
        // Only a refused pattern gives the empty string; a runtime_error from building the
        // calendar still propagates.
        return DateFormatter(pattern, context).format(date);
    } catch (const std::invalid_argument&) {
        return std::string();
    }
}

std::string formatDate(Date date, DateFormatStyle dateStyle, DateFormatStyle timeStyle,
                       const DateFormatContext& context) {
    // Nothing is caught here: a style format throws only when ICU cannot build the format or its
    // calendar.
    return DateFormatter(dateStyle, timeStyle, context).format(date);
}

std::string formatMachineDate(Date date, const std::string& pattern,
                              const std::string& timeZoneIdentifier) {
    return formatDate(date, pattern, DateFormatContext::posix(timeZoneIdentifier));
}

std::optional<Date> parseMachineDate(std::string_view text, const std::string& pattern,
                                     const std::string& timeZoneIdentifier) {
    // ICU formatters are costly to build and not safe across threads: each thread keeps the
    // few it uses (a record decoder tries three patterns per text, in one zone).
    struct Cached {
        std::string pattern;
        std::string timeZoneIdentifier;
        std::optional<DateFormatter> formatter;  // none: ICU refused the pattern
    };
    constexpr std::size_t kCachedFormatters = 8;
    thread_local std::vector<Cached> cache;
    // The search is linear over at most kCachedFormatters entries, keyed by pattern and zone.
    auto found = std::find_if(cache.begin(), cache.end(), [&](const Cached& cached) {
        return cached.pattern == pattern && cached.timeZoneIdentifier == timeZoneIdentifier;
    });
    if (found == cache.end()) {
        // When the cache is full, the oldest inserted entry is dropped; a hit does not move its
        // entry, so this is first in, first out.
        if (cache.size() == kCachedFormatters) {
            cache.erase(cache.begin());
        }
        Cached made{pattern, timeZoneIdentifier, std::nullopt};
        try {
            made.formatter.emplace(pattern, DateFormatContext::posix(timeZoneIdentifier));
            made.formatter->setStrictParsing();
        } catch (const std::invalid_argument&) {
            // A refused pattern stays cached without a formatter, so later texts with the same
            // pattern fail without asking ICU again.
            made.formatter.reset();
        }
        cache.push_back(std::move(made));
        // The iterator is taken after push_back, since the erase and the push may both invalidate
        // earlier iterators.
        found = std::prev(cache.end());
    }
    if (!found->formatter) {
        return std::nullopt;
    }
    return found->formatter->parse(text);
}

Calendar::Calendar(const DateFormatContext& context) {
    const auto locale = context.makeLocale();
    UErrorCode status = U_ZERO_ERROR;
    prototype_.reset(
        icu::Calendar::createInstance(context.makeTimeZone().release(), *locale, status));
    // The time zone is adopted by the calendar, as in adoptContextCalendar.
    if (U_FAILURE(status) || !prototype_) {
        throw std::runtime_error("ICU calendar unavailable for " + context.localeIdentifier);
    }
    // A wall time skipped by a time change means the first valid instant after it.
    prototype_->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
}

Calendar Calendar::current() {
    return Calendar(DateFormatContext::current());
}

// A copy clones the prototype, so copies share no ICU state. A moved-from Calendar has no
// prototype and must not be copied or queried.
Calendar::Calendar(const Calendar& other) : prototype_(other.prototype_->clone()) {}

Calendar& Calendar::operator=(const Calendar& other) {
    if (this != &other) {
        prototype_.reset(other.prototype_->clone());
    }
    return *this;
}

Calendar::Calendar(Calendar&&) noexcept = default;
Calendar& Calendar::operator=(Calendar&&) noexcept = default;
Calendar::~Calendar() = default;

std::unique_ptr<icu::Calendar> Calendar::makeCalendar(Date date) const {
    // Each query works on a fresh clone set to the instant, so concurrent const calls never touch
    // shared ICU state.
    std::unique_ptr<icu::Calendar> calendar(prototype_->clone());
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(date.icuMillis(), status);
    return calendar;
}

namespace {

Date timeOf(icu::Calendar& calendar) {
    UErrorCode status = U_ZERO_ERROR;
    return Date::fromIcuMillis(calendar.getTime(status));
}

int fieldOf(const icu::Calendar& calendar, UCalendarDateFields field) {
    UErrorCode status = U_ZERO_ERROR;
    return calendar.get(field, status);
}

void clearTimeOfDay(icu::Calendar& calendar) {
    // Setting the wall-clock fields to midnight relies on the prototype's skipped-wall-time option
    // when a time change skips midnight.
    calendar.set(UCAL_HOUR_OF_DAY, 0);
    calendar.set(UCAL_MINUTE, 0);
    calendar.set(UCAL_SECOND, 0);
    calendar.set(UCAL_MILLISECOND, 0);
}

}  // namespace

Date Calendar::startOfDay(Date date) const {
    auto calendar = makeCalendar(date);
    clearTimeOfDay(*calendar);
    return timeOf(*calendar);
}

Date Calendar::settingTimeOfDay(Date date, int hour, int minute, int second) const {
    auto calendar = makeCalendar(date);
    // The values go to ICU unchecked, so the calendar's leniency decides what an out-of-range hour
    // or minute does.
    calendar->set(UCAL_HOUR_OF_DAY, hour);
    calendar->set(UCAL_MINUTE, minute);
    calendar->set(UCAL_SECOND, second);
    calendar->set(UCAL_MILLISECOND, 0);
    return timeOf(*calendar);
}

Date Calendar::startOfWeek(Date date) const {
    auto calendar = makeCalendar(date);
    // Days back to the week's first day; adding 7 keeps the value non-negative. A Tuesday (3) with
    // Monday first (2) goes back (3 - 2 + 7) % 7 = 1 day; a Sunday (1) with Monday first goes back
    // 6 days.
    const int back = (fieldOf(*calendar, UCAL_DAY_OF_WEEK) -
                      static_cast<int>(calendar->getFirstDayOfWeek()) + 7) %
                     7;
    UErrorCode status = U_ZERO_ERROR;
    calendar->add(UCAL_DATE, -back, status);
    clearTimeOfDay(*calendar);
    return timeOf(*calendar);
}

Date Calendar::addingDays(Date date, int days) const {
    auto calendar = makeCalendar(date);
    UErrorCode status = U_ZERO_ERROR;
    // Adding to UCAL_DATE keeps the wall-clock time across time changes, so the result can differ
    // from days times 86400 seconds.
    calendar->add(UCAL_DATE, days, status);
    return timeOf(*calendar);
}

int Calendar::weekday(Date date) const {
    return fieldOf(*makeCalendar(date), UCAL_DAY_OF_WEEK);
}

int Calendar::extendedYear(Date date) const {
    return fieldOf(*makeCalendar(date), UCAL_EXTENDED_YEAR);
}

int Calendar::dayDifference(Date from, Date to) const {
    auto calendar = makeCalendar(from);
    UErrorCode status = U_ZERO_ERROR;
    // fieldDifference moves the clone toward `to` and returns the whole days passed. On failure
    // this gives 0, the same as for less than a day.
    const int days = calendar->fieldDifference(to.icuMillis(), UCAL_DATE, status);
    return U_FAILURE(status) ? 0 : days;
}

// Both Julian days are widened to 64 bits before subtracting. From 23:00 on one day to 01:00 on
// the next gives 1, even though only two hours lie between.
std::int64_t Calendar::calendarDaysBetween(Date from, Date to) const {
    // The local Julian day numbers days alike in every calendar.
    return std::int64_t{fieldOf(*makeCalendar(to), UCAL_JULIAN_DAY)} -
           std::int64_t{fieldOf(*makeCalendar(from), UCAL_JULIAN_DAY)};
}

}  // namespace platform::core
