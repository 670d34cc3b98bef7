/*
 * Checks the date-to-text helpers: relative wordings in English and Italian, day counts against
 * midnight or by whole days, week boundaries, the fixed database format and locale-dependent
 * display formats. Each test pins the locale, time zone and current instant with a
 * PinnedEnvironment, which must stay alive across the calls it governs. Instants are built from
 * local wall-clock text with localTime. Expected strings follow the formatting library's locale
 * data, including its narrow no-break space.
 */
#include "model/date_texts.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/model/pinned_environment.hpp"

using platform::core::Date;
using riri::testing::localTime;
using riri::testing::PinnedEnvironment;

namespace {

const std::string kRome = "Europe/Rome";
// ICU puts a narrow no-break space before the day period in its style formats.
const std::string kNnbsp = "\u202f";

// Seconds in a 24-hour day, used to build the intervals below.
constexpr double kDay = 86400;

}  // namespace

// Each case subtracts its seconds from now, so the start lies that far in the past. Under 60
// seconds the count is truncated (59.9 gives 59) and negatives pass through. 60 to 119 is a
// minute, 2700 starts the hour, 5400 the hour and a half, and 7200 whole hours. One day gives
// yesterday, 30 days months and 360 days years.
TEST(TimeAgoTexts, StepsOfEveryWording) {
    // "now" is Tuesday 2024-03-05 12:00 in Rome, and every interval ends now.
    const Date now = localTime("2024-03-05 12:00:00", kRome);
    PinnedEnvironment pinned("it_IT", kRome, now);

    struct Case {
        double seconds;
        const char* shortText;
        const char* longText;
        const char* italian;
        const char* italianLong;
    };
    const Case cases[] = {
        {0, "0 seconds ago", "0 seconds ago", "0 secondi fa", "0 secondi fa"},
        {1, "one second ago", "one second ago", "un secondo fa", "un secondo fa"},
        {59.9, "59 seconds ago", "59 seconds ago", "59 secondi fa", "59 secondi fa"},
        {-5, "-5 seconds ago", "-5 seconds ago", "-5 secondi fa", "-5 secondi fa"},
        {60, "a minute ago", "a minute ago", "un minuto fa", "un minuto fa"},
        {119, "a minute ago", "a minute ago", "un minuto fa", "un minuto fa"},
        {120, "2 min.ago", "2 minutes ago", "2 min.fa", "2 minuti fa"},
        {2699, "44 min.ago", "44 minutes ago", "44 min.fa", "44 minuti fa"},
        {2700, "an hour ago", "an hour ago", "un'ora fa", "un'ora fa"},
        {5399, "an hour ago", "an hour ago", "un'ora fa", "un'ora fa"},
        {5400, "an hour ½ ago", "an hour ½ ago", "un'ora ½ fa", "un'ora ½ fa"},
        {7199, "an hour ½ ago", "an hour ½ ago", "un'ora ½ fa", "un'ora ½ fa"},
        {7200, "2 hrs ago", "2 hours ago", "2 ore fa", "2 ore fa"},
        {kDay - 1, "23 hrs ago", "23 hours ago", "23 ore fa", "23 ore fa"},
        {kDay, "yesterday", "yesterday", "ieri", "ieri"},
        // 2024-03-03 12:00:01: less than two days back, but the day before yesterday.
        {2 * kDay - 1, "yesterday", "yesterday", "ieri l'altro", "ieri l'altro"},
        {2 * kDay, "2 days ago", "2 days ago", "2 giorni fa", "2 giorni fa"},
        {30 * kDay - 1, "29 days ago", "29 days ago", "29 giorni fa", "29 giorni fa"},
        {30 * kDay, "one month ago", "one month ago", "un mese fa", "un mese fa"},
        {59 * kDay, "one month ago", "one month ago", "un mese fa", "un mese fa"},
        {60 * kDay, "2 months ago", "2 months ago", "2 mesi fa", "2 mesi fa"},
        {359 * kDay, "11 months ago", "11 months ago", "11 mesi fa", "11 mesi fa"},
        {360 * kDay, "one year ago", "one year ago", "un anno fa", "un anno fa"},
        {719 * kDay, "one year ago", "one year ago", "un anno fa", "un anno fa"},
        {720 * kDay, "2 years ago", "2 years ago", "2 anni fa", "2 anni fa"},
    };
    for (const auto& c : cases) {
        const Date start = now.addingSeconds(-c.seconds);
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(riri::timeIntervalWithStartDate(start, now), c.shortText);
        EXPECT_EQ(riri::timeIntervalWithStartDate_long(start, now), c.longText);
        EXPECT_EQ(riri::timeIntervalWithStartDate_ITA(start, now), c.italian);
        EXPECT_EQ(riri::timeIntervalWithStartDate_ITA_long(start, now), c.italianLong);
        // Without translations the localized members show their English keys; only the short
        // one words the hour and a half differently.
        const bool hourAndAHalf = c.seconds >= 5400 && c.seconds < 7200;
        EXPECT_EQ(riri::timeIntervalWithStartDate_localized(start, now),
                  hourAndAHalf ? "an hr ½ ago" : c.shortText);
        EXPECT_EQ(riri::timeIntervalWithStartDate_long_localized(start, now), c.longText);
    }
}

// A missing start gives an empty string in each wording. In the last call the end lies 1e12
// seconds before the start, so the count is negative and far below the 32-bit minimum.
TEST(TimeAgoTexts, NoStartGivesNoTextAndHugeSpansDoNotOverflow) {
    const Date now{1'700'000'000};
    PinnedEnvironment pinned("en_US", "UTC", now);
    EXPECT_EQ(riri::timeIntervalWithStartDate(std::nullopt, now), "");
    EXPECT_EQ(riri::timeIntervalWithStartDate_localized(std::nullopt, now), "");
    EXPECT_EQ(riri::timeIntervalWithStartDate_ITA_long(std::nullopt, now), "");
    // Far beyond the 32-bit range the count saturates instead of wrapping.
    EXPECT_EQ(riri::timeIntervalWithStartDate(now, now.addingSeconds(-1e12)),
              "-2147483648 seconds ago");
}

// againstMidnight counts calendar days back from local midnight, so 23:59:59 yesterday is
// Yesterday. wholeDays counts elapsed 24-hour spans, so the same instant, ten hours back, is still
// Today. From 24 February 12:00 the results are 10 and 9, since 2024 has 29 February.
// stringDaysAgo matches the midnight form.
TEST(DayTexts, CountAgainstMidnightAndByWholeDays) {
    const Date now = localTime("2024-03-05 10:00:00", kRome);
    PinnedEnvironment pinned("en_US", kRome, now);

    struct Case {
        const char* local;
        const char* againstMidnight;
        const char* wholeDays;
    };
    const Case cases[] = {
        {"2024-03-05 00:00:00", "Today", "Today"},
        {"2024-03-05 09:59:59", "Today", "Today"},
        {"2024-03-04 23:59:59", "Yesterday", "Today"},
        {"2024-03-04 10:00:00", "Yesterday", "Yesterday"},
        {"2024-03-04 00:00:00", "Yesterday", "Yesterday"},
        {"2024-03-03 23:59:59", "2 days ago", "Yesterday"},
        {"2024-02-24 12:00:00", "10 days ago", "9 days ago"},
        // A time later today is still today; tomorrow never wraps into a huge count.
        {"2024-03-05 18:00:00", "Today", "Today"},
        {"2024-03-07 18:00:00", "Today", "-2 days ago"},
    };
    for (const auto& c : cases) {
        const Date date = localTime(c.local, kRome);
        EXPECT_EQ(riri::stringDaysAgo(date), c.againstMidnight) << c.local;
        EXPECT_EQ(riri::stringDaysAgoAgainstMidnight(date, true), c.againstMidnight) << c.local;
        EXPECT_EQ(riri::stringDaysAgoAgainstMidnight(date, false), c.wholeDays) << c.local;
    }
    // Two days ahead still gives 0 days. daysAgo counts whole days back from 10:00 on 5 March, so
    // 2 March at 10:00 gives 3.
    EXPECT_EQ(riri::daysAgoAgainstMidnight(localTime("2024-03-07 18:00:00", kRome)), 0u);
    EXPECT_EQ(riri::daysAgo(localTime("2024-03-02 10:00:00", kRome)), 3);
    EXPECT_TRUE(riri::isToday(localTime("2024-03-05 23:59:59", kRome)));
    EXPECT_FALSE(riri::isToday(localTime("2024-03-04 23:59:59", kRome)));
    EXPECT_TRUE(riri::isYesterday(localTime("2024-03-04 00:00:00", kRome)));
    EXPECT_FALSE(riri::isYesterday(localTime("2024-03-03 23:59:59", kRome)));
}

TEST(DayTexts, DaysShortenedByATimeChangeStillCountOnce) {
    // 2024-03-31 has 23 hours in Rome. Half an hour after the next midnight, an event at
    // 00:30 on the 31st lies yesterday, though only 23 hours back.
    PinnedEnvironment pinned("it_IT", kRome, localTime("2024-04-01 00:30:00", kRome));
    const Date event = localTime("2024-03-31 00:30:00", kRome);
    EXPECT_EQ(riri::stringDaysAgo(event), "Yesterday");
    EXPECT_TRUE(riri::isYesterday(event));
    // On that 23-hour day, beginningOfDay still returns local midnight of the 31st.
    EXPECT_EQ(riri::beginningOfDay(localTime("2024-03-31 18:00:00", kRome)),
              localTime("2024-03-31 00:00:00", kRome));
}

// Tuesday is weekday 3 in every locale, so numbering starts at Sunday as 1. endOfWeek gives
// Saturday at the same clock time even where the week starts on Monday.
TEST(DayTexts, WeekBoundaries) {
    struct Case {
        const char* locale;
        const char* weekStart;
    };
    // Tuesday 2024-03-05; the week starts on Sunday in the US and on Monday in Europe.
    const Case cases[] = {{"en_US", "2024-03-03 00:00:00"},
                          {"en_GB", "2024-03-04 00:00:00"},
                          {"it_IT", "2024-03-04 00:00:00"}};
    for (const auto& c : cases) {
        PinnedEnvironment pinned(c.locale, kRome, localTime("2024-03-10 09:00:00", kRome));
        const Date tuesday = localTime("2024-03-05 15:20:00", kRome);
        EXPECT_EQ(riri::weekday(tuesday), 3) << c.locale;
        EXPECT_EQ(riri::beginningOfDay(tuesday), localTime("2024-03-05 00:00:00", kRome));
        EXPECT_EQ(riri::beginningOfWeek(tuesday), localTime(c.weekStart, kRome)) << c.locale;
        EXPECT_EQ(riri::endOfWeek(tuesday), localTime("2024-03-09 15:20:00", kRome))
            << "Saturday, same time of day";
    }
}

// Under a Japanese locale and calendar, the database format still writes Gregorian digits. It uses
// the pinned Tokyo zone, nine hours ahead of UTC, so 14:07:09 UTC reads as 23:07:09.
// dateFromString rejects text with no time part or with month 13.
TEST(DatabaseTexts, MachineFormatWhateverTheUsersCalendar) {
    PinnedEnvironment pinned("ja_JP", "Asia/Tokyo", Date{1'700'000'000}, "japanese");
    const Date date{1709647629};  // 2024-03-05 14:07:09 UTC
    EXPECT_EQ(riri::dbFormatString(), "yyyy-MM-dd HH:mm:ss");
    EXPECT_EQ(riri::stringFromDate(date), "2024-03-05 23:07:09");
    EXPECT_EQ(riri::stringFromDate(date, "yyyyMMdd'T'HHmm"), "20240305T2307");
    EXPECT_EQ(riri::dateFromString("2024-03-05 23:07:09"), date);
    EXPECT_FALSE(riri::dateFromString("2024-03-05"));
    EXPECT_FALSE(riri::dateFromString("2024-13-05 23:07:09"));
    EXPECT_FALSE(riri::dateFromString("not a date"));
}

// Now is 22:00 on Tuesday 5 March. A time after today's midnight shows the clock, a recent day
// shows its weekday, an older date this year shows month and day, and one from an earlier year
// adds the year. The prefixed form adds an English at or on in every locale.
TEST(DisplayTexts, ShortDisplayTextByAge) {
    struct Case {
        const char* locale;
        const char* local;
        std::string plain;
        std::string prefixed;
    };
    const Case cases[] = {
        {"en_US", "2024-03-05 08:15:00", "8:15 AM", "at 8:15 AM"},
        // Midnight itself is not later than midnight: the day's name, one second on the time.
        {"en_US", "2024-03-05 00:00:00", "Tuesday", "on Tuesday"},
        {"en_US", "2024-03-05 00:00:01", "12:00 AM", "at 12:00 AM"},
        {"en_US", "2024-03-03 09:00:00", "Sunday", "on Sunday"},
        {"en_US", "2024-02-20 09:00:00", "Feb 20", "on Feb 20"},
        // The calendar year: 2023-12-31 already belongs to week-year 2024.
        {"en_US", "2023-12-31 09:00:00", "Dec 31, 2023", "on Dec 31, 2023"},
        {"it_IT", "2024-03-03 09:00:00", "domenica", "on domenica"},
        {"it_IT", "2023-12-31 09:00:00", "dic 31, 2023", "on dic 31, 2023"},
        {"en_GB", "2024-03-05 21:40:00", "9:40 pm", "at 9:40 pm"},
    };
    for (const auto& c : cases) {
        PinnedEnvironment pinned(c.locale, kRome, localTime("2024-03-05 22:00:00", kRome));
        const Date date = localTime(c.local, kRome);
        EXPECT_EQ(riri::stringForDisplayFromDate(date), c.plain) << c.locale << " " << c.local;
        EXPECT_EQ(riri::stringForDisplayFromDate(date, true), c.prefixed)
            << c.locale << " " << c.local;
    }
}

// Each member takes an optional locale identifier. With none, niceDate, goodDate, monthAndYear,
// dayAndMonth and numericDateZ follow the pinned it_IT locale, as the Italian month names and CET
// show. The 24-hour date members without one give English month text. An explicit en_US gives
// GMT+1 as the zone.
TEST(DisplayTexts, FormatsPerLocale) {
    // 2024-03-05 14:07:09 UTC is 15:07:09 in Rome.
    const Date date{1709647629};
    using Member = std::string (*)(Date, const riri::LocaleIdentifier&);
    struct Case {
        const char* name;
        Member member;
        std::optional<std::string> identifier;
        std::string expected;
    };
    const std::string us = "en_US";
    const std::string gb = "en_GB";
    const std::string it = "it_IT";
    // The user's locale is it_IT throughout.
    const Case cases[] = {
        {"niceDate", riri::niceDate, us, "Mar 5, 2024 3:07 PM GMT+1"},
        {"niceDate", riri::niceDate, std::nullopt, "mar 5, 2024 3:07 PM CET"},
        {"niceDateNoTZ", riri::niceDateNoTZ, gb, "Mar 5, 2024 3:07 pm"},
        {"niceDateNoTZ24", riri::niceDateNoTZ24, std::nullopt, "5 Mar 2024, 15:07"},
        {"niceDateNoTZ24", riri::niceDateNoTZ24, us, "Mar 5, 2024, 3:07" + kNnbsp + "PM"},
        {"niceDateNoTZ24", riri::niceDateNoTZ24, it, "5 mar 2024, 15:07"},
        {"niceDateWithSecsNoTZ24", riri::niceDateWithSecsNoTZ24, std::nullopt,
         "5 Mar 2024, 15:07:09"},
        {"niceDateWithSecsNoTZ24", riri::niceDateWithSecsNoTZ24, it, "5 mar 2024, 15:07:09"},
        {"niceTimeNoTZ", riri::niceTimeNoTZ, us, "3:07 PM"},
        {"niceTimeNoTZ24", riri::niceTimeNoTZ24, std::nullopt, "15:07"},
        {"niceTimeNoTZ24", riri::niceTimeNoTZ24, us, "3:07" + kNnbsp + "PM"},
        {"goodDate", riri::goodDate, std::nullopt, "5 marzo 2024"},
        {"goodDate", riri::goodDate, us, "March 5, 2024"},
        {"goodDateShort", riri::goodDateShort, gb, "5 Mar 2024"},
        {"goodDateShort", riri::goodDateShort, it, "5 mar 2024"},
        {"monthAndYear", riri::monthAndYear, us, "Mar 2024"},
        {"monthAndYear", riri::monthAndYear, std::nullopt, "mar 2024"},
        {"dayAndMonth", riri::dayAndMonth, us, "Mar 5"},
        {"dayAndMonth", riri::dayAndMonth, gb, "5 Mar"},
        {"dayAndMonth", riri::dayAndMonth, std::nullopt, "5 mar"},
        {"shortDate", riri::shortDate, us, "Mar 5, 3:07 PM"},
        {"numericDate", riri::numericDate, us, "2024-03-05_03:07PM"},
        {"numericDateZ", riri::numericDateZ, us, "2024-03-05 03:07PM GMT+1"},
        {"numericDateZ", riri::numericDateZ, std::nullopt, "2024-03-05 03:07PM CET"},
    };
    PinnedEnvironment pinned("it_IT", kRome, Date{1'710'000'000});
    for (const auto& c : cases) {
        EXPECT_EQ(c.member(date, c.identifier), c.expected)
            << c.name << " " << c.identifier.value_or("(none)");
    }
    // timeShortStyle follows the user's it_IT locale, so it gives 15:07.
    EXPECT_EQ(riri::timeShortStyle(date), "15:07");
}

// niceTimeNoTZ24 and niceDateNoTZ24 give the same 24-hour text with English months for every user
// locale. timeShortStyle follows the locale instead, so under en_US it gives a 12-hour time with
// the narrow space.
TEST(DisplayTexts, TwentyFourHourMembersIgnoreTheUsersLocale) {
    const Date date{1709647629};
    for (const char* locale : {"en_US", "en_GB", "it_IT", "ja_JP"}) {
        PinnedEnvironment pinned(locale, "UTC", Date{1'710'000'000});
        EXPECT_EQ(riri::niceTimeNoTZ24(date), "14:07") << locale;
        EXPECT_EQ(riri::niceDateNoTZ24(date), "5 Mar 2024, 14:07") << locale;
    }
    PinnedEnvironment pinned("en_US", "UTC", Date{1'710'000'000});
    EXPECT_EQ(riri::timeShortStyle(date), "2:07" + kNnbsp + "PM");
}
