/*
 * Tests INGVEvent::parseDate, which turns an event's date text into a Date. The ParseDate fixture
 * saves the process-wide PlatformSettings before each test and restores them afterwards. useDevice
 * swaps in a time zone, locale and calendar, so results can be checked against device settings.
 * seconds() reduces the result to seconds since 1970, or to nullopt when parsing fails. The cases
 * cover patterns tried in order, whole-text matching, field length limits, the device zone, other
 * calendars and parsing from a second thread.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>

#include "model/ingv_event.hpp"
#include "platform/core/platform_settings.hpp"

using platform::core::PlatformSettings;
using riri::INGVEvent;

namespace {

class ParseDate : public ::testing::Test {
  protected:
    // The settings are global, so each test's changes are undone before the next test runs.
    void SetUp() override { saved_ = PlatformSettings::current(); }
    void TearDown() override { PlatformSettings::set(saved_); }

    // Only these three fields are replaced; every other setting is kept from the current ones.
    static void useDevice(const std::string& zone, const std::string& locale = "en_US",
                          const std::string& calendar = "gregorian") {
        PlatformSettings settings = PlatformSettings::current();
        settings.timeZoneIdentifier = zone;
        settings.localeIdentifier = locale;
        settings.calendarIdentifier = calendar;
        PlatformSettings::set(settings);
    }

    static std::optional<double> seconds(const std::string& text) {
        if (auto date = INGVEvent::parseDate(text)) {
            return date->secondsSince1970;
        }
        return std::nullopt;
    }

  private:
    PlatformSettings saved_;
};

constexpr double kMarch5 = 1709596800.0;  // 2024-03-05 00:00:00 UTC

}  // namespace

TEST_F(ParseDate, PatternsInOrderAndWholeTextOnly) {
    useDevice("UTC");
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    // 10:20:30.123 is 37230.123 s after midnight. A +0130 offset lies ahead of UTC, so 5400 s are
    // subtracted, while -0800 adds 28800. A text with a "T" but no accepted time falls back to the
    // date before the first "T", read as local midnight; this covers "25:99", a missing zone, a
    // blank before the zone and a trailing blank. A text without a "T" must be exactly the date:
    // blanks, a tab, a no-break space, extra characters, unpadded fields, leading zeros and
    // impossible dates all fail. A zone written in Arabic-Indic digits also falls back to the
    // date.
    const Case cases[] = {
        {"2024-03-05T10:20:30.123+0000", kMarch5 + 37230.123},
        {"2024-03-05T10:20:30.123+0130", kMarch5 + 37230.123 - 5400},
        {"2024-03-05T10:20:30.123-0800", kMarch5 + 37230.123 + 8 * 3600},
        // Second pattern: minutes followed by fractional seconds, no seconds field.
        {"2024-03-05T10:20:123+0000", kMarch5 + 10 * 3600 + 20 * 60 + 0.123},
        // Third pattern: the date before the first "T", local midnight.
        {"2024-03-05", kMarch5},
        {"2024-03-05T25:99", kMarch5},
        {"2024-03-05Tanything", kMarch5},
        {"2024-03-05T10:20:30.123", kMarch5},  // no zone: only the date part is read
        {"yesterday", std::nullopt},
        {"", std::nullopt},
        {"T2024-03-05", std::nullopt},
        {"2024-03-05 ", std::nullopt},
        {" 2024-03-05", std::nullopt},
        {"2024-03-05x", std::nullopt},
        {"2024-02-30", std::nullopt},  // strict: no rolling over into March
        {"2024-13-01", std::nullopt},
        {"2024-3-5", std::nullopt},
        {"2024-03-05T10:20:30.123 +0000", kMarch5},  // blank before the zone: date part only
        {"2024-03-05\t", std::nullopt},
        {"\u00a02024-03-05", std::nullopt},
        {"2024-03-05T10:20:30.123+0000 ", kMarch5},
        // Nine digits are still a field; ten or more are refused before ICU reads them (its
        // 32-bit fields overflow, and long fractions once crashed the process).
        {"2024-03-05T10:20:30.123456789+0000", kMarch5 + 37230.123},
        {"2024-03-05T10:20:1255555555555555555555555555555555555555555555555553+0000", kMarch5},
        {"2024-03-05T10:20:5555555555+0000", kMarch5},
        {"2024-03-05T10:20:30.1234567890+0000", kMarch5},
        {"0000000002024-03-05", std::nullopt},
        {"2024-03-05T10:20:30.123+\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669\u0660",
         kMarch5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(seconds(c.text), c.expected) << c.text;
    }
}

// Rome is one hour ahead of UTC in March and two in summer, so local midnight comes 3600 s or 7200
// s before UTC midnight. Los Angeles is eight hours behind, which adds 28800 s. The zone set after
// the first parses is picked up, so parseDate reads the current device zone on each call.
TEST_F(ParseDate, DateOnlyIsMidnightInTheDeviceZone) {
    useDevice("Europe/Rome");
    EXPECT_EQ(seconds("2024-03-05"), kMarch5 - 3600);
    EXPECT_EQ(seconds("2024-07-05"), 1720137600.0 - 7200) << "summer time";
    // A text with an explicit offset does not depend on the device's zone.
    EXPECT_EQ(seconds("2024-03-05T10:20:30.123+0000"), kMarch5 + 37230.123);
    useDevice("America/Los_Angeles");
    EXPECT_EQ(seconds("2024-03-05"), kMarch5 + 8 * 3600) << "zone change picked up";
}

// Japanese, Buddhist and Islamic device calendars, chosen either by the calendar setting or by the
// locale's @calendar keyword, leave both forms read as Gregorian years.
TEST_F(ParseDate, DeviceCalendarAndLocaleDoNotShiftTheYear) {
    for (const auto& [locale, calendar] :
         {std::pair{"ja_JP", "japanese"}, std::pair{"th_TH", "buddhist"},
          std::pair{"ar_SA", "islamic"}, std::pair{"ja_JP@calendar=japanese", "japanese"},
          std::pair{"th_TH@calendar=buddhist;numbers=thai", "buddhist"}}) {
        useDevice("UTC", locale, calendar);
        EXPECT_EQ(seconds("2024-03-05T10:20:30.123+0000"), kMarch5 + 37230.123) << calendar;
        EXPECT_EQ(seconds("2024-03-05"), kMarch5) << calendar;
    }
}

// A second thread parses the full form while the main thread parses the date-only form, and both
// results come out right.
TEST_F(ParseDate, EachThreadParsesWithItsOwnFormatters) {
    useDevice("UTC");
    std::optional<double> other;
    // The worker writes other by reference; join() completes before other is read, so the write is
    // seen.
    std::thread worker([&] { other = seconds("2024-03-05T10:20:30.123+0000"); });
    const auto here = seconds("2024-03-05");
    worker.join();
    EXPECT_EQ(other, kMarch5 + 37230.123);
    EXPECT_EQ(here, kMarch5);
}
