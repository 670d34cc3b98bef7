#pragma once

#include <compare>

namespace platform::core {

/// An instant, as seconds since 1970-01-01 00:00 UTC with the fraction kept.
struct Date {
    double secondsSince1970 = 0.0;

    static constexpr Date fromSecondsSince1970(double seconds) { return Date{seconds}; }
    constexpr Date addingSeconds(double seconds) const { return Date{secondsSince1970 + seconds}; }
    constexpr double secondsSince(Date other) const {
        return secondsSince1970 - other.secondsSince1970;
    }
    /// Milliseconds since the epoch, as ICU counts time.
    constexpr double icuMillis() const { return secondsSince1970 * 1000.0; }
    static constexpr Date fromIcuMillis(double millis) { return Date{millis / 1000.0}; }

    friend constexpr auto operator<=>(const Date&, const Date&) = default;
};

/// A closed time window between two instants.
struct DateInterval {
    Date start;
    Date end;
    friend constexpr bool operator==(const DateInterval&, const DateInterval&) = default;
};

}  // namespace platform::core
