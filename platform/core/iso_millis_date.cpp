#include "platform/core/iso_millis_date.hpp"

#include <cstdint>

namespace platform::core {

namespace {

bool isAsciiDigit(char c) {
    return static_cast<unsigned>(c - '0') <= 9;
}

/// The value of the two decimal digits at `at`, which are known to be digits.
int twoDigits(std::string_view text, std::size_t at) {
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

/// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t daysSinceEpoch(int year, int month, int day) {
    const int shifted = month <= 2 ? year - 1 : year;
    const int era = shifted / 400;  // years from 1600 on: never negative
    const int yearOfEra = shifted - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return std::int64_t{era} * 146097 + dayOfEra - 719468;
}

}  // namespace

std::optional<Date> parseIsoMillisDate(std::string_view text) {
    // "yyyy-MM-ddTHH:mm:ss.SSS" then "Z" or "+hhmm" / "-hhmm".
    constexpr std::size_t kStamp = 23;
    if (text.size() != kStamp + 1 && text.size() != kStamp + 5) {
        return std::nullopt;
    }
    if (text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':' ||
        text[19] != '.') {
        return std::nullopt;
    }
    // Every other character of the stamp is a digit; they are read once all proved to be.
    constexpr std::size_t kDigits[] = {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18, 20, 21, 22};
    for (const std::size_t at : kDigits) {
        if (!isAsciiDigit(text[at])) {
            return std::nullopt;
        }
    }
    const int year = twoDigits(text, 0) * 100 + twoDigits(text, 2);
    const int month = twoDigits(text, 5);
    const int day = twoDigits(text, 8);
    const int hour = twoDigits(text, 11);
    const int minute = twoDigits(text, 14);
    const int second = twoDigits(text, 17);
    const int millis = twoDigits(text, 20) * 10 + (text[22] - '0');
    if (year < 1600 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) ||
        hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    int offsetMinutes = 0;
    const char sign = text[kStamp];
    if (text.size() == kStamp + 1) {
        if (sign != 'Z') {
            return std::nullopt;
        }
    } else {
        for (std::size_t at = kStamp + 1; at < kStamp + 5; ++at) {
            if (!isAsciiDigit(text[at])) {
                return std::nullopt;
            }
        }
        const int offsetHours = twoDigits(text, kStamp + 1);
        const int offsetRest = twoDigits(text, kStamp + 3);
        if ((sign != '+' && sign != '-') || offsetHours > 23 || offsetRest > 59) {
            return std::nullopt;
        }
        offsetMinutes = (sign == '-' ? -1 : 1) * (offsetHours * 60 + offsetRest);
    }
    const std::int64_t seconds = daysSinceEpoch(year, month, day) * 86400 +
                                 std::int64_t{hour} * 3600 + std::int64_t{minute} * 60 + second -
                                 std::int64_t{offsetMinutes} * 60;
    return Date::fromIcuMillis(static_cast<double>(seconds * 1000 + millis));
}

}  // namespace platform::core
