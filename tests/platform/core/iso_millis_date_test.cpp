/*
 * Checks parseIsoMillisDate, a fast reader for stamps of the form yyyy-MM-dd'T'HH:mm:ss.SSS
 * followed by Z or a four-digit offset. It is checked against parseMachineDate with the matching
 * pattern: each stamp it accepts must give the expected seconds and the same result as the
 * formatter in three time zones.
 */
#include "platform/core/iso_millis_date.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/date_formatting.hpp"

namespace {

using platform::core::Date;
using platform::core::parseIsoMillisDate;

// What the quick reading gives is what the formatter gives; what it declines, the formatter
// decides.
TEST(IsoMillisDate, ReadsAsTheFormatterDoesOrDeclines) {
    struct Case {
        const char* text;
        std::optional<double> seconds;  // none: declined
    };
    // Offsets are subtracted to reach UTC, so 23:43:20 at +0130 and 17:13:20 at -0500 are both
    // 22:13:20Z, which is 1700000000 plus the millis. Leap days follow the Gregorian rule, so 2000
    // and 2024 have 29 February and 1900 does not.
    const Case cases[] = {
        {"1970-01-01T00:00:00.000+0000", 0.0},
        {"2023-11-14T22:13:20.000+0000", 1700000000.0},
        {"2023-11-14T22:13:20.123Z", 1700000000.123},
        {"2023-11-14T23:43:20.000+0130", 1700000000.0},
        {"2023-11-14T17:13:20.999-0500", 1700000000.999},
        {"2024-02-29T12:00:00.000+0000", 1709208000.0},
        {"2000-02-29T00:00:00.000+0000", 951782400.0},
        {"1900-03-01T00:00:00.000+0000", -2203891200.0},
        {"1969-12-31T23:59:59.500+0000", -0.5},
        {"9999-12-31T23:59:59.999+0000", 253402300799.999},
        {"2023-02-29T00:00:00.000+0000", std::nullopt},  // no such day
        {"1900-02-29T00:00:00.000+0000", std::nullopt},
        {"2023-13-01T00:00:00.000+0000", std::nullopt},
        {"2023-11-14T24:00:00.000+0000", std::nullopt},
        {"2023-11-14T22:60:00.000+0000", std::nullopt},
        {"2023-11-14T22:13:60.000+0000", std::nullopt},
        {"1582-10-10T00:00:00.000+0000", std::nullopt},  // before the calendars agree
        {"2023-11-14T22:13:20.000+00:00", std::nullopt},
        {"2023-11-14T22:13:20.000+2400", std::nullopt},
        {"2023-11-14T22:13:20.00+0000", std::nullopt},
        {"2023-11-14 22:13:20.000+0000", std::nullopt},
        {"2023-11-14T22:13:20.000", std::nullopt},
        {"2023-1a-14T22:13:20.000+0000", std::nullopt},
        // Characters just outside the digits, in each eight-character run of the stamp.
        {"20?3-11-14T22:13:20.000+0000", std::nullopt},
        {"2023-11-1/T22:13:20.000+0000", std::nullopt},
        {"2023-11-14T22:1::20.000+0000", std::nullopt},
        {"2023-11-14T22:13:20.0\xff" "0+0000", std::nullopt},
        {"2023-11-14T22:13:20.00\x09+0000", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto quick = parseIsoMillisDate(c.text);
        // Accepting and declining must match the table exactly; declined stamps are not compared
        // with the formatter.
        ASSERT_EQ(quick.has_value(), c.seconds.has_value());
        if (!quick) {
            continue;
        }
        EXPECT_DOUBLE_EQ(quick->secondsSince1970, *c.seconds);
        // The stamp carries its own offset, so the zone passed to the formatter must not change
        // the result.
        for (const char* zone : {"UTC", "Europe/Rome", "America/Los_Angeles"}) {
            EXPECT_EQ(platform::core::parseMachineDate(c.text, "yyyy-MM-dd'T'HH:mm:ss.SSSZ", zone),
                      quick)
                << zone;
        }
    }
}

}  // namespace
