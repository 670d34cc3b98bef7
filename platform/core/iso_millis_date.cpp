#include "platform/core/iso_millis_date.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace platform::core {

namespace {

bool isAsciiDigit(char c) {
    return static_cast<unsigned>(c - '0') <= 9;
}

/// The value of the two decimal digits at `at`, which are known to be digits.
int twoDigits(std::string_view text, std::size_t at) {
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

/// Whether the 17 digit places of "yyyy-MM-ddTHH:mm:ss.SSS" (its first 23 characters, whose
/// separators are known to be right) hold ASCII digits: three words of eight characters
/// checked at once instead of one character at a time, for the thousands of stamps of a reply.
bool stampDigitsAreDigits(std::string_view text) {
    // Digit places per word, character i of a word in its byte i: characters 0-3, 5-6 |
    // 8-9, 11-12, 14-15 | 17-18, 20-22.
    constexpr std::array<std::uint64_t, 3> kDigitPlaces{
        0x00FF'FF00'FFFF'FFFFULL, 0xFFFF'00FF'FF00'FFFFULL, 0x00FF'FFFF'00FF'FF00ULL};
    constexpr std::uint64_t kHighNibbles = 0xF0F0'F0F0'F0F0'F0F0ULL;
    constexpr std::uint64_t kThrees = 0x3030'3030'3030'3030ULL;
    constexpr std::uint64_t kSixes = 0x0606'0606'0606'0606ULL;
    for (std::size_t word = 0; word < kDigitPlaces.size(); ++word) {
        // Character i in byte i, whatever the machine's byte order. One load: the compiler
        // does not merge a loop of byte loads into one.
        std::uint64_t chars = 0;
        std::memcpy(&chars, text.data() + word * 8, sizeof(chars));
        if constexpr (std::endian::native == std::endian::big) {
            chars = __builtin_bswap64(chars);
        }
        const std::uint64_t places = kDigitPlaces[word];
        // '0' to '?' have the high nibble 3; adding 6 keeps it 3 for '0' to '9' only. The sum
        // carries into no neighbour: digit places hold 0x30 to 0x3F by then, and the other
        // places the separators.
        if (((chars & kHighNibbles) & places) != (kThrees & places) ||
            (((chars + kSixes) & kHighNibbles) & places) != (kThrees & places)) {
            return false;
        }
    }
    return true;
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

/// Days from 1970-01-01 to the date "yyyy-MM-dd" that starts the text (its digits known to
/// be digits); none when there is no such day. A reply's thousands of stamps fall on a few
/// days, so the last date read on this thread is remembered.
std::optional<std::int64_t> daysOfDate(std::string_view text) {
    constexpr std::size_t kDate = 10;
    struct LastDate {
        std::array<char, kDate> text{};  // all zeros until a date is read: no date's text
        std::int64_t days = 0;
    };
    thread_local LastDate last;
    if (std::memcmp(last.text.data(), text.data(), kDate) == 0) {
        return last.days;
    }
    const int year = twoDigits(text, 0) * 100 + twoDigits(text, 2);
    const int month = twoDigits(text, 5);
    const int day = twoDigits(text, 8);
    if (year < 1600 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) {
        return std::nullopt;
    }
    std::memcpy(last.text.data(), text.data(), kDate);
    last.days = daysSinceEpoch(year, month, day);
    return last.days;
}

}  // namespace

bool readIsoMillisDate(std::string_view text, Date& date) {
    // "yyyy-MM-ddTHH:mm:ss.SSS" then "Z" or "+hhmm" / "-hhmm".
    constexpr std::size_t kStamp = 23;
    if (text.size() != kStamp + 1 && text.size() != kStamp + 5) {
        return false;
    }
    if (text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':' ||
        text[19] != '.') {
        return false;
    }
    // Every other character of the stamp is a digit; they are read once all proved to be.
    if (!stampDigitsAreDigits(text)) {
        return false;
    }
    const int hour = twoDigits(text, 11);
    const int minute = twoDigits(text, 14);
    const int second = twoDigits(text, 17);
    const int millis = twoDigits(text, 20) * 10 + (text[22] - '0');
    if (hour > 23 || minute > 59 || second > 59) {
        return false;
    }
    const auto days = daysOfDate(text);
    if (!days) {
        return false;
    }
    int offsetMinutes = 0;
    const char sign = text[kStamp];
    if (text.size() == kStamp + 1) {
        if (sign != 'Z') {
            return false;
        }
    } else {
        for (std::size_t at = kStamp + 1; at < kStamp + 5; ++at) {
            if (!isAsciiDigit(text[at])) {
                return false;
            }
        }
        const int offsetHours = twoDigits(text, kStamp + 1);
        const int offsetRest = twoDigits(text, kStamp + 3);
        if ((sign != '+' && sign != '-') || offsetHours > 23 || offsetRest > 59) {
            return false;
        }
        offsetMinutes = (sign == '-' ? -1 : 1) * (offsetHours * 60 + offsetRest);
    }
    const std::int64_t seconds = *days * 86400 + std::int64_t{hour} * 3600 +
                                 std::int64_t{minute} * 60 + second -
                                 std::int64_t{offsetMinutes} * 60;
    date = Date::fromIcuMillis(static_cast<double>(seconds * 1000 + millis));
    return true;
}

}  // namespace platform::core
