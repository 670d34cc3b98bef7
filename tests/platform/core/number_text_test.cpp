/*
 * Checks that shortestDecimalText writes the fewest digits that read back as the same double or
 * float. Whole numbers keep a trailing ".0", and very small or very large magnitudes switch to
 * exponent form. The last test parses each text with std::from_chars to confirm the round trip.
 */
#include "platform/core/number_text.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>

using platform::core::shortestDecimalText;

TEST(NumberText, DoublesAreShortestWithAPoint) {
    // These cases pin the switch points: 0.0001 stays positional while 0.00001 becomes 1e-05, and
    // 9007199254740992 stays positional while 1e16 takes an exponent. Negative zero keeps its
    // minus sign.
    const std::pair<double, const char*> cases[] = {
        {2.0, "2.0"},
        {12.0, "12.0"},
        {0.7, "0.7"},
        {-73.9857, "-73.9857"},
        {45.4642, "45.4642"},
        {-0.5, "-0.5"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {100000.0, "100000.0"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {-1.5e-7, "-1.5e-07"},
        {9007199254740992.0, "9007199254740992.0"},
        {1e16, "1e+16"},
        {1e21, "1e+21"},
        {0.1 + 0.2, "0.30000000000000004"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(shortestDecimalText(value), text) << value;
    }
    EXPECT_EQ(shortestDecimalText(std::numeric_limits<double>::quiet_NaN()), "nan");
    EXPECT_EQ(shortestDecimalText(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(shortestDecimalText(-std::numeric_limits<double>::infinity()), "-inf");
}

TEST(NumberText, FloatsUseTheirOwnShortestDigits) {
    // Floats use their own shortest digits, so 0.7F prints as "0.7" rather than the longer digits
    // of its value widened to double.
    const std::pair<float, const char*> cases[] = {
        {0.7F, "0.7"},   {0.2F, "0.2"},       {1.0F, "1.0"},    {3.5F, "3.5"},
        {4.3F, "4.3"},   {0.0001F, "0.0001"}, {1e-5F, "1e-05"}, {16777216.0F, "16777216.0"},
        {1e8F, "1e+08"}, {-0.0F, "-0.0"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(shortestDecimalText(value), text) << value;
    }
}

// The result of from_chars is not checked, so text that fails to parse gives back the
// value-initialized zero of T.
template <class T>
T readBack(const std::string& text) {
    T value{};
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

TEST(NumberText, TextReadsBackAsTheSameValue) {
    // The list includes the largest finite double and the smallest subnormal, where one digit too
    // few would read back as a different value.
    for (double value : {0.1, 1.0 / 3.0, 123456.789, 2.5e-300, 1.7976931348623157e308, 5e-324}) {
        EXPECT_EQ(readBack<double>(shortestDecimalText(value)), value);
    }
    for (float value : {0.1F, 1.0F / 3.0F, 3.4028235e38F, 1e-45F}) {
        EXPECT_EQ(readBack<float>(shortestDecimalText(value)), value);
    }
}
