/*
 * Tests the display texts an INGVEvent builds: title, subtitle and needsWideRegion. The event
 * helper fills only the fields these read, with the origin fixed at kOriginTime. PinnedEnvironment
 * fixes the locale, time zone, clock and units setting for each case, so the expected strings
 * follow from those values. The subtitle tests move the pinned clock to check the relative-time
 * part.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "model/ingv_event.hpp"
#include "tests/model/pinned_environment.hpp"

using platform::core::Date;
using riri::INGVEvent;
using riri::testing::PinnedEnvironment;

namespace {

// Adds nothing to INGVEvent; the helper builds it and returns it through a shared_ptr to the base
// class.
struct TextsEvent : INGVEvent {};

// 2024-03-05 14:07:09 UTC.
constexpr Date kOriginTime{1709647629};
// ICU puts a narrow no-break space before the day period in its style formats.
const std::string kNarrowNoBreakSpace = "\u202f";

// Magnitude defaults to 5.0 and depth to empty, so callers that omit them get "5.0 - place" as the
// title and a subtitle without a depth.
std::shared_ptr<INGVEvent> event(const std::string& agency, const std::string& place,
                                 float magnitude = 5.0f, std::optional<double> depth = {}) {
    auto made = std::make_shared<TextsEvent>();
    made->eventID = "1";
    made->agency = agency;
    made->distretto = place;
    made->magnitude = magnitude;
    made->timestamp = kOriginTime;
    made->depth = depth;
    return made;
}

}  // namespace

TEST(INGVEventTexts, TitleIsMagnitudeAndPlace) {
    EXPECT_EQ(event("ingv", "Central Italy", 5.0f)->title(), "5.0 - Central Italy");
    EXPECT_EQ(event("emsc", "Crete, Greece", 0.7f)->title(), "0.7 - Crete, Greece");
    // The magnitude keeps one decimal even with two integer digits, and a percent sign in the
    // place text passes through unchanged.
    EXPECT_EQ(event("usgs", "100% sure", 12.0f)->title(), "12.0 - 100% sure");
}

TEST(INGVEventTexts, SubtitleInTheUsersLocaleAndUnits) {
    struct Case {
        const char* locale;
        const char* timeZone;
        std::optional<std::string> units;
        std::optional<double> depth;
        std::string expected;
    };
    // The clock sits 7300 seconds (2 h 1 m 40 s) after the origin, shown as "2 hrs ago". With no
    // units setting, it_IT shows km and en_US shows miles, and an explicit setting overrides the
    // locale. 10 km prints as 6.2mi, and 33.25 prints as 33.2km. A depth of 0.0 and a missing
    // depth both leave the depth part out.
    const Case cases[] = {
        {"it_IT", "Europe/Rome", std::nullopt, 10.0, "5 mar 2024, 15:07 (2 hrs ago) 10.0km"},
        {"it_IT", "Europe/Rome", "imperial", 10.0, "5 mar 2024, 15:07 (2 hrs ago) 6.2mi"},
        {"en_US", "America/New_York", std::nullopt, 10.0,
         "Mar 5, 2024, 9:07" + kNarrowNoBreakSpace + "AM (2 hrs ago) 6.2mi"},
        {"en_US", "America/New_York", "metric", 33.25,
         "Mar 5, 2024, 9:07" + kNarrowNoBreakSpace + "AM (2 hrs ago) 33.2km"},
        {"en_GB", "Europe/London", std::nullopt, 0.0, "5 Mar 2024, 14:07 (2 hrs ago)"},
        {"en_GB", "Europe/London", std::nullopt, std::nullopt, "5 Mar 2024, 14:07 (2 hrs ago)"},
    };
    for (const auto& c : cases) {
        // Each pass builds its own pinned environment and then sets units; setUnits is static, so
        // it is called on every pass.
        PinnedEnvironment pinned(c.locale, c.timeZone, kOriginTime.addingSeconds(7300));
        PinnedEnvironment::setUnits(c.units);
        EXPECT_EQ(event("ingv", "Costa Marchigiana", 3.1f, c.depth)->subtitle(), c.expected)
            << c.locale << " " << c.units.value_or("automatic");
    }
}

// The relative part is computed from the pinned clock on each read: advancing 3600 s turns "30
// seconds ago" into "an hour ago" on the same event.
TEST(INGVEventTexts, SubtitleIsMadeOnEveryRead) {
    PinnedEnvironment pinned("en_GB", "UTC", kOriginTime.addingSeconds(30));
    const auto quake = event("ingv", "Costa Marchigiana");
    EXPECT_EQ(quake->subtitle(), "5 Mar 2024, 14:07 (30 seconds ago)");
    pinned.clock().advance(3600);
    EXPECT_EQ(quake->subtitle(), "5 Mar 2024, 14:07 (an hour ago)");
}

TEST(INGVEventTexts, WideRegionByAgencyOrOpenSeaWords) {
    PinnedEnvironment pinned("it_IT", "Europe/Rome", kOriginTime.addingSeconds(60));
    struct Case {
        const char* agency;
        const char* place;
        bool wide;
    };
    // Any agency other than the exact text "ingv" needs a wide region, whatever the place. For
    // "ingv", the place words decide: "Mar Tirreno" and "(MARE)" do, while "Mar Ionio
    // Settentrionale" and a lowercase "sea" do not.
    const Case cases[] = {
        {"usgs", "Costa Marchigiana", true},
        {"INGV", "Costa Marchigiana", true},  // agencies are exact texts
        {"ingv", "Mar Tirreno", true},
        {"ingv", "Costa Calabra (MARE)", true},
        {"emsc", "Central Italy", true},
        {"emsc", "Southern Greece", true},
        {"ingv", "Mar Ionio Settentrionale", false},
        {"ingv", "Costa Marchigiana", false},
        {"ingv", "sea near Capri", false},  // the search is case-sensitive
        {"emsc", "Adriatic Sea", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(event(c.agency, c.place)->needsWideRegion(), c.wide)
            << c.agency << " " << c.place;
    }
}
