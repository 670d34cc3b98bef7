/*
 * Tests formatText, which renders a printf-style format with a vector of FormatArg values. The
 * first table covers the supported directives: %@ and %s for text, positional %n$ arguments,
 * widths, flags, precisions, integer extremes, infinity and NaN. The second table checks that any
 * directive that cannot be satisfied is copied to the output as written. The third test compares
 * numeric directives against std::snprintf for a grid of values.
 */
#include "platform/core/text_format.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

using platform::core::FormatArg;
using platform::core::formatText;

TEST(TextFormat, FormatsLikePrintfInTheCLocale) {
    struct Case {
        const char* format;
        std::vector<FormatArg> args;
        const char* expected;
    };
    // Worked cases: "%02.0f" rounds 7.6 to 8, then zero-pads it to width 2, giving "08". "%5@"
    // pads by characters, not bytes: "è" takes two UTF-8 bytes yet still gets four spaces. "%1$@
    // %1$@" uses the same argument twice.
    const Case cases[] = {
        {"%.1f - %@", {5.0, "Central Italy"}, "5.0 - Central Italy"},
        {"%@ (%@) %.1f%@", {"Mar 1", "2h", 6.2137119, "mi"}, "Mar 1 (2h) 6.2mi"},
        {"%d/%ld/%i/%lu", {1, -2L, std::int64_t{3}, 4UL}, "1/-2/3/4"},
        {"%02x%02x", {0x0a, 255}, "0aff"},
        {"%.3f,%.3f", {45.46427, -0.0004}, "45.464,-0.000"},
        {"%.6f", {12.5}, "12.500000"},
        {"%f", {1.0 / 3.0}, "0.333333"},
        {"%02.0f", {7.6}, "08"},
        {"%5.1f|%-5d|%+d|% d", {3.14159, 42, 7, 7}, "  3.1|42   |+7| 7"},
        {"%e %G", {12345.678, 0.00001}, "1.234568e+04 1E-05"},
        {"%#o %#x %X %.3d", {8, 255, 255, 5}, "010 0xff FF 005"},
        {"100%% of %@", {"them"}, "100% of them"},
        {"%2$@ before %1$@", {"one", "two"}, "two before one"},
        {"%1$@ %1$@", {"echo"}, "echo echo"},
        {"%5@|%-5@|", {"è", "ab"}, "    è|ab   |"},
        {"%u", {std::numeric_limits<std::uint64_t>::max()}, "18446744073709551615"},
        {"%d", {std::numeric_limits<std::int64_t>::min()}, "-9223372036854775808"},
        {"%f %f",
         {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::quiet_NaN()},
         "inf -nan"},
        {"%d %d", {true, 'A'}, "1 65"},
        {"no directives", {}, "no directives"},
    };
    // Streaming the format names the failing case, since the table has no other label.
    for (const auto& c : cases) {
        EXPECT_EQ(formatText(c.format, c.args), c.expected) << c.format;
    }
}

TEST(TextFormat, BadDirectivesStayAsWritten) {
    struct Case {
        const char* format;
        std::vector<FormatArg> args;
        const char* expected;
    };
    // Two rules are shown here. A directive whose argument has the wrong kind stays literal but
    // still uses up that argument: "%@ and %@" with {1, "b"} gives "%@ and b". An unsupported
    // conversion consumes nothing.
    const Case cases[] = {
        {"%d items", {"three"}, "%d items"},            // text for an integer
        {"%@ and %@", {1, "b"}, "%@ and b"},            // kind mismatch uses the arg up
        {"%.1f", {5}, "%.1f"},                          // no int-to-double guessing
        {"%@ %@ %@", {"a"}, "a %@ %@"},                 // too few arguments
        {"%3$@", {"a"}, "%3$@"},                        // no such position
        {"%0$@", {"a"}, "%0$@"},                        // positions count from 1
        {"%n%c%p%*d", {1, 2, 3, 4}, "%n%c%p%*d"},       // unsupported, nothing consumed
        {"%s is %d", {"x", 2}, "x is 2"},               // %s takes a text too
        {"%ls %Ld %hf", {"x", 1, 2.0}, "%ls %Ld %hf"},  // wrong length modifiers
        {"%.99999f", {1.0}, "%.99999f"},                // beyond the precision cap
        {"trailing %", {}, "trailing %"},
        {"%-", {1}, "%-"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatText(c.format, c.args), c.expected) << c.format;
    }
    // A null C string renders as "(null)" rather than failing.
    EXPECT_EQ(formatText("%@", {static_cast<const char*>(nullptr)}), "(null)");
}

// The format is a literal at each use, so the compiler checks printf's side of the comparison.
#define EXPECT_LIKE_PRINTF(format, value)                                           \
    do {                                                                            \
        char expected[512];                                                         \
        std::snprintf(expected, sizeof expected, format, value);                    \
        EXPECT_EQ(formatText(format, {value}), expected) << format << " " << value; \
    } while (false)

// The values include -0.0, the halfway values 0.5 and 2.5 (which round under "%.0f"), and 1e300.
// Under "%f", 1e300 prints 301 digits plus ".000000", which still fits the macro's 512-byte
// buffer.
TEST(TextFormat, AgreesWithPrintfOnNumbers) {
    for (double value : {0.0, -0.0, 0.5, 2.5, 1e-7, 123456789.125, -98.7654321, 1e300}) {
        EXPECT_LIKE_PRINTF("%f", value);
        EXPECT_LIKE_PRINTF("%.0f", value);
        EXPECT_LIKE_PRINTF("%10.3f", value);
        EXPECT_LIKE_PRINTF("%-10.1e|", value);
        EXPECT_LIKE_PRINTF("%g", value);
        EXPECT_LIKE_PRINTF("%.3g", value);
        EXPECT_LIKE_PRINTF("%+.1f", value);
        EXPECT_LIKE_PRINTF("%#.0f", value);
        EXPECT_LIKE_PRINTF("%08.2f", value);
    }
    // Includes 0 under "%.0ld", where printf prints no digits at all, and the largest 32-bit
    // value.
    for (long value : {0L, 1L, -1L, 255L, -123456L, 2147483647L}) {
        EXPECT_LIKE_PRINTF("%ld", value);
        EXPECT_LIKE_PRINTF("%5ld", value);
        EXPECT_LIKE_PRINTF("%-5ld|", value);
        EXPECT_LIKE_PRINTF("%05ld", value);
        EXPECT_LIKE_PRINTF("%.0ld", value);
        EXPECT_LIKE_PRINTF("%+.3ld", value);
        EXPECT_LIKE_PRINTF("%lx", value);
        EXPECT_LIKE_PRINTF("%#lo", value);
    }
}
