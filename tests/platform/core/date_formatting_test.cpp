#include "platform/core/date_formatting.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/platform_settings.hpp"

using platform::core::Calendar;
using platform::core::Date;
using platform::core::DateFormatContext;
using platform::core::DateFormatStyle;
using platform::core::PlatformSettings;

namespace {

// 2024-03-05 14:07:09 UTC, a Tuesday.
constexpr Date kTuesday{1709647629.0};

Date utc(const std::string& text) {
    auto date = platform::core::parseMachineDate(text, "yyyy-MM-dd HH:mm:ss", "UTC");
    EXPECT_TRUE(date) << text;
    return date.value_or(Date{});
}

// ICU puts a narrow no-break space before the day period in its style formats.
const std::string kNnbsp = "\u202f";

}  // namespace

TEST(DateFormatting, PatternsFollowLocaleCalendarAndZone) {
    struct Case {
        DateFormatContext context;
        const char* pattern;
        std::string expected;
    };
    const Case cases[] = {
        {{"en_US", "", "UTC"}, "MMM d, yyyy h:mm a", "Mar 5, 2024 2:07 PM"},
        {{"en_GB", "", "Europe/London"}, "MMM d, yyyy h:mm a", "Mar 5, 2024 2:07 pm"},
        {{"it_IT", "", "Europe/Rome"}, "MMM d, yyyy h:mm a", "mar 5, 2024 3:07 PM"},
        {{"en_US", "", "America/New_York"}, "MMM d, yyyy h:mm a z", "Mar 5, 2024 9:07 AM EST"},
        {{"it_IT", "", "Europe/Rome"}, "EEEE d MMMM", "martedì 5 marzo"},
        {{"en_US", "japanese", "Asia/Tokyo"}, "G y-MM-dd", "Reiwa 6-03-05"},
        {{"en_US", "", "Asia/Tokyo"}, "G y-MM-dd", "AD 2024-03-05"},
        {{"en_US", "", "No/Such_Zone"}, "HH:mm", "14:07"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::core::formatDate(kTuesday, c.pattern, c.context), c.expected)
            << c.context.localeIdentifier << " " << c.context.timeZoneIdentifier << " "
            << c.pattern;
    }
}

TEST(DateFormatting, StylesFollowLocale) {
    using S = DateFormatStyle;
    struct Case {
        const char* locale;
        S date;
        S time;
        std::string expected;
    };
    const Case cases[] = {
        {"en_GB", S::mediumStyle, S::shortStyle, "5 Mar 2024, 14:07"},
        {"en_GB", S::mediumStyle, S::mediumStyle, "5 Mar 2024, 14:07:09"},
        {"en_US", S::mediumStyle, S::shortStyle, "Mar 5, 2024, 2:07" + kNnbsp + "PM"},
        {"it_IT", S::mediumStyle, S::shortStyle, "5 mar 2024, 14:07"},
        {"en_US", S::none, S::shortStyle, "2:07" + kNnbsp + "PM"},
        {"it_IT", S::longStyle, S::none, "5 marzo 2024"},
        {"en_US", S::longStyle, S::none, "March 5, 2024"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::core::formatDate(kTuesday, c.date, c.time, {c.locale, "", "UTC"}),
                  c.expected)
            << c.locale;
    }
}

TEST(DateFormatting, MachineTextsIgnoreTheUsersLocaleAndCalendar) {
    // Whatever the user's settings, machine texts are Gregorian with Western digits.
    EXPECT_EQ(platform::core::formatMachineDate(kTuesday, "yyyy-MM-dd HH:mm:ss", "Europe/Rome"),
              "2024-03-05 15:07:09");
    EXPECT_EQ(platform::core::parseMachineDate("2024-03-05 15:07:09", "yyyy-MM-dd HH:mm:ss",
                                               "Europe/Rome"),
              kTuesday);
    EXPECT_EQ(platform::core::parseMachineDate("2024-03-05", "yyyy-MM-dd", "UTC"),
              Date{1709596800.0});
    // Abutting numeric fields are one long run of digits, read field by field.
    EXPECT_EQ(platform::core::parseMachineDate("20240305140709", "yyyyMMddHHmmss", "UTC"),
              kTuesday);
    EXPECT_FALSE(platform::core::parseMachineDate("2024-03-05 10:00:05.12345678901234",
                                                  "yyyy-MM-dd HH:mm:ss.SSS", "UTC"))
        << "a fraction too long for ICU's fields";

    for (const char* bad : {"2024-02-30 10:00:00", "2024-03-05 25:00:00", "2024-03-05 10:61:00",
                            "2024-03-05 14:07:09x", "2024-03-05", " 2024-03-05 14:07:09", "",
                            "2024-03-05T14:07:09", "05/03/2024 14:07:09",
                            // Ten digits or more would wrap in ICU's 32-bit fields.
                            "2024-03-05 10:00:4294967297", "4294969320-03-05 10:00:00",
                            "2024-03-05 10:00:0000000005"}) {
        EXPECT_FALSE(
            platform::core::parseMachineDate(bad, "yyyy-MM-dd HH:mm:ss", "UTC").has_value())
            << bad;
    }
}

TEST(DateFormatting, StrictMachineParsingRefusesBlanksTheProseFormsAndOtherWidths) {
    struct Case {
        const char* text;
        const char* pattern;
        bool parses;
    };
    const Case cases[] = {
        {"2024-03-05T10:20:30+0000", "yyyy-MM-dd'T'HH:mm:ssZ", true},
        // ICU skips blanks before a field even when strict; a pattern without any refuses them.
        {"2024-03-05T10:20:30 +0000", "yyyy-MM-dd'T'HH:mm:ssZ", false},
        {"2024-03-05T 10:20:30+0000", "yyyy-MM-dd'T'HH:mm:ssZ", false},
        {"2024-03-05\t", "yyyy-MM-dd", false},
        {"\u00a02024-03-05", "yyyy-MM-dd", false},
        {"2024-03-05\u2003", "yyyy-MM-dd", false},
        // A pattern with a blank keeps its own, but never one at the start.
        {"2024-03-05 10:20:30", "yyyy-MM-dd HH:mm:ss", true},
        {" 2024-03-05 10:20:30", "yyyy-MM-dd HH:mm:ss", false},
        // A month name where one is written, a number where a number is written.
        {"05 Mar 2024", "dd MMM yyyy", true},
        {"05 03 2024", "dd MMM yyyy", false},
        {"05 March 2024", "dd MMM yyyy", false},
        {"2024-03-05T10:20:30", "yyyy-MM-dd'T'HH:mm:ss", true},
        {"2024-03-05 10:20:30", "yyyy-MM-dd'T'HH:mm:ss", false},
        // Digits of every script count towards a run that ICU's fields cannot hold.
        {"2024-03-05T10:20:30.123+\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668"
         "\u0669\u0660",
         "yyyy-MM-dd'T'HH:mm:ss.SSSZ", false},
        {"2024-03-05T10:20:30.123456789+0000", "yyyy-MM-dd'T'HH:mm:ss.SSSZ", true},
        {"2024-03-05T10:20:30.1234567890+0000", "yyyy-MM-dd'T'HH:mm:ss.SSSZ", false},
        {"anything", "yyyy-MM-dd'", false},  // a pattern ICU refuses
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::core::parseMachineDate(c.text, c.pattern, "UTC").has_value(), c.parses)
            << c.text << " / " << c.pattern;
    }
}

TEST(DateFormatting, MachineParsingKeepsPatternsAndZonesApartOnOneThread) {
    // More pattern and zone pairs than a thread keeps formatters for, asked in turn: each
    // answer is that of its own pair.
    const char* zones[] = {"UTC", "Europe/Rome", "Asia/Tokyo", "America/New_York", "Etc/GMT+5"};
    const double offsets[] = {0, -3600, -9 * 3600, 5 * 3600, 5 * 3600};
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < std::size(zones); ++i) {
            EXPECT_EQ(platform::core::parseMachineDate("2024-03-05", "yyyy-MM-dd", zones[i]),
                      Date{1709596800.0 + offsets[i]})
                << zones[i];
            EXPECT_EQ(platform::core::parseMachineDate("05.03.2024", "dd.MM.yyyy", zones[i]),
                      Date{1709596800.0 + offsets[i]})
                << zones[i];
        }
    }
}

TEST(DateFormatting, LocaleContextsComeFromPlatformSettings) {
    PlatformSettings settings;
    settings.localeIdentifier = "it_IT";
    settings.calendarIdentifier = "buddhist";
    settings.timeZoneIdentifier = "Asia/Bangkok";
    PlatformSettings::set(settings);

    const auto current = DateFormatContext::current();
    EXPECT_EQ(current.localeIdentifier, "it_IT");
    EXPECT_EQ(current.timeZoneIdentifier, "Asia/Bangkok");
    EXPECT_EQ(platform::core::formatDate(kTuesday, "yyyy HH", current), "2567 21");

    // An explicit locale brings its own calendar but keeps the user's zone.
    const auto british = DateFormatContext::forLocale("en_GB");
    EXPECT_EQ(platform::core::formatDate(kTuesday, "yyyy HH", british), "2024 21");

    PlatformSettings::set(PlatformSettings{});
}

TEST(Calendar, DayBoundariesHonourTimeChanges) {
    // Rome moves to summer time on 2024-03-31 at 02:00: that day has 23 hours.
    const Calendar rome(DateFormatContext{"it_IT", "", "Europe/Rome"});
    EXPECT_EQ(rome.startOfDay(utc("2024-03-31 12:00:00")), utc("2024-03-30 23:00:00"));
    EXPECT_EQ(rome.startOfDay(utc("2024-04-01 12:00:00")), utc("2024-03-31 22:00:00"));
    EXPECT_EQ(rome.addingDays(utc("2024-03-30 11:00:00"), 1), utc("2024-03-31 10:00:00"))
        << "the same wall-clock time, 23 hours later";

    // 2024-03-30 23:30 local to 2024-03-31 23:10 local: one calendar day, 22h40m apart.
    const Date before = utc("2024-03-30 22:30:00");
    const Date after = utc("2024-03-31 21:10:00");
    EXPECT_EQ(rome.calendarDaysBetween(before, after), 1);
    EXPECT_EQ(rome.dayDifference(before, after), 0);
    EXPECT_TRUE(rome.isSameDay(utc("2024-03-30 23:00:00"), utc("2024-03-31 21:59:59")));
    EXPECT_FALSE(rome.isSameDay(utc("2024-03-30 22:59:59"), utc("2024-03-30 23:00:00")));

    // Chile skips midnight on 2024-09-08: the day starts at 01:00 local (04:00 UTC).
    const Calendar santiago(DateFormatContext{"es_CL", "", "America/Santiago"});
    EXPECT_EQ(santiago.startOfDay(utc("2024-09-08 15:00:00")), utc("2024-09-08 04:00:00"));
    EXPECT_EQ(santiago.calendarDaysBetween(utc("2024-09-07 15:00:00"), utc("2024-09-08 15:00:00")),
              1);
}

TEST(Calendar, WeeksStartOnTheLocalesFirstWeekday) {
    // kTuesday is 2024-03-05 (14:07 UTC).
    const Calendar us(DateFormatContext{"en_US", "", "UTC"});
    const Calendar italy(DateFormatContext{"it_IT", "", "UTC"});
    EXPECT_EQ(us.startOfWeek(kTuesday), utc("2024-03-03 00:00:00"));
    EXPECT_EQ(italy.startOfWeek(kTuesday), utc("2024-03-04 00:00:00"));
    EXPECT_EQ(us.weekday(kTuesday), 3);
    EXPECT_EQ(italy.weekday(kTuesday), 3) << "1 is Sunday whatever the first weekday";
    EXPECT_EQ(us.dayDifference(kTuesday, kTuesday.addingSeconds(-3 * 86400.0 - 1)), -3);
    EXPECT_EQ(us.extendedYear(kTuesday), 2024);
}
