/*
 * Formats many dates with one ICU formatter, and for most dates avoids calling ICU by reusing
 * texts it has already seen for each field value. The first date is formatted into pieces by ICU;
 * learn records the layout of literals and fields and stores each field's text under its value.
 * Later dates are assembled from those texts when every value is known, and otherwise go back to
 * ICU and teach the formatter more. The span between the zone's offset changes is cached in span_,
 * and zone fields are keyed by the start of that span. Non-Gregorian calendars, zones without a
 * transition list, years outside 1600–9999 and unusable fields all fall back to plain ICU
 * formatting.
 */
#include "platform/core/repeated_date_formatter.hpp"

#include <unicode/basictz.h>
#include <unicode/timezone.h>
#include <unicode/tztrans.h>
#include <unicode/udat.h>

#include <cmath>
#include <limits>

namespace platform::core {

namespace {

constexpr std::int64_t kMillisPerDay = 86'400'000;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

/// The proleptic Gregorian date of a day counted from 1970-01-01.
void civilFromDays(std::int64_t days, int& year, int& month, int& day) {
    days += 719'468;
    const std::int64_t era = (days >= 0 ? days : days - 146'096) / 146'097;
    const std::int64_t dayOfEra = days - era * 146'097;
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

bool isZoneField(int field) {
    switch (field) {
        case UDAT_TIMEZONE_FIELD:
        case UDAT_TIMEZONE_RFC_FIELD:
        case UDAT_TIMEZONE_GENERIC_FIELD:
        case UDAT_TIMEZONE_SPECIAL_FIELD:
        case UDAT_TIMEZONE_LOCALIZED_GMT_OFFSET_FIELD:
        case UDAT_TIMEZONE_ISO_FIELD:
        case UDAT_TIMEZONE_ISO_LOCAL_FIELD:
            return true;
        default:
            return false;
    }
}

/// The value that alone decides a field's text; none for fields that hang on more (week
/// numbers, fractions of a second, day counts), which are not reused.
std::optional<std::int64_t> valueOf(int field, int year, int month, int day, int weekday, int hour,
                                    int minute, int second, std::int64_t zoneSpan) {
    // A zone's text depends only on which offset span the date lies in, so the span's start is its
    // key.
    if (isZoneField(field)) {
        return zoneSpan;
    }
    switch (field) {
        case UDAT_ERA_FIELD:
            // Years reused are never below 1600 because localFields refuses them, so the era never
            // changes.
            return 1;  // every reused year is of the common era
        case UDAT_YEAR_FIELD:
        case UDAT_EXTENDED_YEAR_FIELD:
            return year;
        case UDAT_MONTH_FIELD:
        case UDAT_STANDALONE_MONTH_FIELD:
        case UDAT_QUARTER_FIELD:
        case UDAT_STANDALONE_QUARTER_FIELD:
            return month;
        case UDAT_DATE_FIELD:
            return day;
        case UDAT_DAY_OF_WEEK_FIELD:
        case UDAT_STANDALONE_DAY_FIELD:
        case UDAT_DOW_LOCAL_FIELD:
            return weekday;
        case UDAT_HOUR_OF_DAY0_FIELD:
        case UDAT_HOUR_OF_DAY1_FIELD:
        case UDAT_HOUR0_FIELD:
        case UDAT_HOUR1_FIELD:
        case UDAT_AM_PM_FIELD:
            return hour;
        case UDAT_MINUTE_FIELD:
            return minute;
        case UDAT_SECOND_FIELD:
            return second;
        // Day periods are keyed by the second of the day: 13:05:00 gives 47,100.
        case UDAT_AM_PM_MIDNIGHT_NOON_FIELD:
        case UDAT_FLEXIBLE_DAY_PERIOD_FIELD:
            return (hour * 60 + minute) * 60 + second;
        // None makes learn turn reuse off on the first date.
        default:
            return std::nullopt;
    }
}

// Whole milliseconds of the span start; an unbounded start maps to the int64 minimum, so every
// date in that span shares one key.
std::int64_t spanKey(double start) {
    return std::isfinite(start) ? static_cast<std::int64_t>(start)
                                : std::numeric_limits<std::int64_t>::min();
}

}  // namespace

RepeatedDateFormatter::RepeatedDateFormatter(const std::string& pattern,
                                             const DateFormatContext& context)
    : formatter_(pattern, context) {
    setUp(context);
}

RepeatedDateFormatter::RepeatedDateFormatter(DateFormatStyle dateStyle, DateFormatStyle timeStyle,
                                             const DateFormatContext& context)
    : formatter_(dateStyle, timeStyle, context) {
    setUp(context);
}

RepeatedDateFormatter::RepeatedDateFormatter(RepeatedDateFormatter&&) noexcept = default;
RepeatedDateFormatter& RepeatedDateFormatter::operator=(RepeatedDateFormatter&&) noexcept = default;
RepeatedDateFormatter::~RepeatedDateFormatter() = default;

void RepeatedDateFormatter::setUp(const DateFormatContext& context) {
    zone_ = context.makeTimeZone();
    // Spans between offset changes need a zone that lists its changes.
    reusable_ = formatter_.isGregorian() && dynamic_cast<icu::BasicTimeZone*>(zone_.get());
}

std::string RepeatedDateFormatter::format(Date date) {
    std::string out;
    appendFormatted(out, date);
    return out;
}

void RepeatedDateFormatter::appendFormatted(std::string& out, Date date) {
    const std::optional<LocalFields> fields = reusable_ ? localFields(date) : std::nullopt;
    if (!fields) {
        ++formattedByIcu_;
        out += formatter_.format(date);
        return;
    }
    const std::size_t start = out.size();
    // With no slots yet learned, the first date always goes to ICU and to learn.
    bool complete = !slots_.empty();
    for (const Slot& slot : slots_) {
        if (slot.field < 0) {
            out += slot.literal;
            continue;
        }
        const auto value =
            valueOf(slot.field, fields->year, fields->month, fields->day, fields->weekday,
                    fields->hour, fields->minute, fields->second, fields->zoneSpan);
        const auto found = value ? slot.texts.find(*value) : slot.texts.end();
        // Any value not yet seen, or a field without one, drops the assembly and falls back to
        // ICU.
        if (found == slot.texts.end()) {
            complete = false;
            break;
        }
        out += found->second;
    }
    if (complete) {
        return;
    }
    // Removes only what this call appended, keeping the text the caller already had in `out`.
    out.resize(start);
    ++formattedByIcu_;
    const std::vector<DateTextPiece> pieces = formatter_.formatPieces(date);
    if (pieces.empty()) {
        // Without pieces nothing can be learned, so reuse ends for this formatter.
        reusable_ = false;
        out += formatter_.format(date);
        return;
    }
    for (const DateTextPiece& piece : pieces) {
        out += piece.text;
    }
    learn(pieces, *fields);
}

std::optional<RepeatedDateFormatter::LocalFields> RepeatedDateFormatter::localFields(Date date) {
    const double millis = date.icuMillis();
    if (!std::isfinite(millis)) {
        return std::nullopt;
    }
    // The cached span holds [start, end); a date outside it looks up a new span.
    if (!span_ || millis < span_->start || millis >= span_->end) {
        UErrorCode status = U_ZERO_ERROR;
        std::int32_t raw = 0;
        std::int32_t daylight = 0;
        // `false` means the milliseconds are UTC; raw plus daylight gives the total offset.
        zone_->getOffset(millis, false, raw, daylight, status);
        if (U_FAILURE(status)) {
            return std::nullopt;
        }
        const auto& zone = static_cast<const icu::BasicTimeZone&>(*zone_);
        icu::TimeZoneTransition transition;
        ZoneSpan span{-kInfinity, kInfinity, static_cast<double>(raw) + daylight};
        // The previous transition is inclusive and the next exclusive, so the new span always
        // contains millis.
        if (zone.getPreviousTransition(millis, true, transition)) {
            span.start = transition.getTime();
        }
        if (zone.getNextTransition(millis, false, transition)) {
            span.end = transition.getTime();
        }
        span_ = span;
    }
    // As ICU's calendar counts: whole local milliseconds, days split off by floor division.
    const double local = std::floor(millis + span_->offset);
    constexpr double kReach = 1e15;  // far beyond the years reused, well inside 64 bits
    if (!(local > -kReach && local < kReach)) {
        return std::nullopt;
    }
    const auto localMillis = static_cast<std::int64_t>(local);
    std::int64_t days = localMillis / kMillisPerDay;
    std::int64_t inDay = localMillis % kMillisPerDay;
    // Turns truncation into floor division: -1 ms gives day -1 and 86,399,999 ms, which is
    // 1969-12-31 23:59:59.
    if (inDay < 0) {
        inDay += kMillisPerDay;
        --days;
    }
    LocalFields fields;
    civilFromDays(days, fields.year, fields.month, fields.day);
    // The Gregorian switch of 1582 lies behind the first year reused.
    if (fields.year < 1600 || fields.year > 9999) {
        return std::nullopt;
    }
    fields.weekday =
        static_cast<int>(((days % 7) + 11) % 7);  // 0 for Sunday; 1970-01-01 was a Thursday
    // For example, 47,105,000 ms into the day gives 13:05:05.
    fields.hour = static_cast<int>(inDay / 3'600'000);
    fields.minute = static_cast<int>(inDay / 60'000 % 60);
    fields.second = static_cast<int>(inDay / 1000 % 60);
    fields.zoneSpan = spanKey(span_->start);
    return fields;
}

// Whether the zone text seen for a span is also the text at both ends of it. The answer is cached
// per span key, so ICU is asked at most twice for each span.
bool RepeatedDateFormatter::zoneNameHolds(const ZoneSpan& span, std::size_t slot,
                                          const std::string& text) {
    const auto key = spanKey(span.start);
    if (auto known = zoneNameStable_.find(key); known != zoneNameStable_.end()) {
        return known->second;
    }
    // A zone's names may change where its offset does not (a new metazone): the name reused
    // must be the one at both ends of the span.
    bool holds = true;
    for (double end : {span.start, span.end - 1}) {
        // An unbounded end is skipped; a span with no ends at all is taken to hold.
        if (!std::isfinite(end)) {
            continue;
        }
        const auto pieces = formatter_.formatPieces(Date::fromIcuMillis(end));
        // A different piece count means the layout changed, and the name is not taken as stable.
        holds = holds && pieces.size() == slots_.size() && pieces[slot].text == text;
    }
    zoneNameStable_[key] = holds;
    return holds;
}

void RepeatedDateFormatter::learn(const std::vector<DateTextPiece>& pieces,
                                  const LocalFields& fields) {
    // The first date fixes the layout; a field that valueOf cannot key turns reuse off.
    if (slots_.empty()) {
        for (const DateTextPiece& piece : pieces) {
            Slot slot;
            slot.field = piece.field;
            if (piece.field < 0) {
                slot.literal = piece.text;
            } else if (!valueOf(piece.field, 0, 0, 0, 0, 0, 0, 0, 0)) {
                reusable_ = false;  // a field that hangs on more than its own value
                return;
            }
            slots_.push_back(std::move(slot));
        }
    }
    // The literals and the order of the fields must stay what they were.
    bool sameShape = pieces.size() == slots_.size();
    for (std::size_t i = 0; sameShape && i < pieces.size(); ++i) {
        sameShape = pieces[i].field == slots_[i].field &&
                    (pieces[i].field >= 0 || pieces[i].text == slots_[i].literal);
    }
    if (!sameShape) {
        // A changed layout drops every learned text and ends reuse.
        reusable_ = false;
        slots_.clear();
        return;
    }
    // span_ is the span localFields set for this same date.
    const ZoneSpan span = *span_;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const int field = pieces[i].field;
        if (field < 0) {
            continue;
        }
        // A zone name that changes within the span is not stored, so dates in that span keep going
        // to ICU.
        if (isZoneField(field) && !zoneNameHolds(span, i, pieces[i].text)) {
            continue;
        }
        const auto value = valueOf(field, fields.year, fields.month, fields.day, fields.weekday,
                                   fields.hour, fields.minute, fields.second, fields.zoneSpan);
        // Each slot holds only fields valueOf can key, so `value` is set; emplace keeps the first
        // text stored for a value.
        slots_[i].texts.emplace(*value, pieces[i].text);
    }
}

}  // namespace platform::core
