#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/date_formatting.hpp"

namespace platform::core {

/// Formats one date after another exactly as a DateFormatter with the same pattern or styles
/// does, byte for byte, but takes ICU's text of each field value (a month, an hour, a zone's
/// name between two of its offset changes) once and reuses it, so that a long run of dates
/// costs a few look-ups each instead of a full ICU format. What it cannot take apart goes
/// through ICU every time: calendars other than the Gregorian one, fields such as week
/// numbers or fractions of a second, years outside 1600 to 9999, and a zone whose name
/// changes between two of its offset changes. Not safe for concurrent use.
class RepeatedDateFormatter {
  public:
    RepeatedDateFormatter(const std::string& pattern, const DateFormatContext& context);
    RepeatedDateFormatter(DateFormatStyle dateStyle, DateFormatStyle timeStyle,
                          const DateFormatContext& context);
    RepeatedDateFormatter(RepeatedDateFormatter&&) noexcept;
    RepeatedDateFormatter& operator=(RepeatedDateFormatter&&) noexcept;
    ~RepeatedDateFormatter();

    std::string format(Date date);
    /// Appends the text of `date` to `out`.
    void appendFormatted(std::string& out, Date date);
    /// How many dates went through ICU whole, for tests and benchmarks.
    std::size_t formattedByIcu() const { return formattedByIcu_; }

  private:
    /// The stretch of time between two offset changes of the zone that holds a date.
    struct ZoneSpan {
        double start = 0;  ///< ICU milliseconds; -infinity before the zone's first change
        double end = 0;    ///< ICU milliseconds, excluded; +infinity after its last one
        double offset = 0;
    };
    /// The local values that the fields of a date are made of.
    struct LocalFields {
        int year = 0;
        int month = 0;
        int day = 0;
        int weekday = 0;
        int hour = 0;
        int minute = 0;
        int second = 0;
        std::int64_t zoneSpan = 0;
    };
    /// A literal (field -1) or a field of the pattern, with the texts seen for its values.
    struct Slot {
        int field = -1;
        std::string literal;
        std::unordered_map<std::int64_t, std::string> texts;
    };

    void setUp(const DateFormatContext& context);
    std::optional<LocalFields> localFields(Date date);
    bool zoneNameHolds(const ZoneSpan& span, std::size_t slot, const std::string& text);
    void learn(const std::vector<DateTextPiece>& pieces, const LocalFields& fields);

    DateFormatter formatter_;
    std::unique_ptr<icu::TimeZone> zone_;
    bool reusable_ = false;
    std::size_t formattedByIcu_ = 0;
    std::optional<ZoneSpan> span_;
    std::vector<Slot> slots_;
    /// Whether the zone's name is the same all through a span (by the span's start).
    std::unordered_map<std::int64_t, bool> zoneNameStable_;
};

}  // namespace platform::core
