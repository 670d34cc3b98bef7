/*
 * Tests the widget's reload scheduling, the saved per-kind state and the parsing of draw requests.
 * nextReloadDate weighs a reload policy and the last entry's date against the reload time plus a
 * minimum interval. HomeScreenState is loaded from a folder, changed, saved and loaded again to
 * see what survives the round trip. WidgetRequest::fromJson must throw std::invalid_argument for
 * requests that cannot be drawn. Each state test works in its own TemporaryFolder, so no test sees
 * another's files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/widgetkit/home_screen_state.hpp"
#include "platform/widgetkit/timeline.hpp"
#include "platform/widgetkit/widget_service.hpp"
#include "tests/platform/core/scoped_environment.hpp"

namespace platform::widgetkit {
namespace {

using core::Date;

TEST(WidgetReloadTest, ThePolicyDecidesUnlessTheMinimumIntervalIsLater) {
    // With a reload at 1000 and the 900-second minimum passed below, no case may reload before
    // 1900.
    const Date reload{1000};
    struct Case {
        TimelineReloadPolicy policy;
        std::optional<Date> lastEntry;
        std::optional<double> expected;
    };
    // Worked through: atEnd with an entry at 1000 or none gives 1900, because the interval is
    // later, but an entry at 5000 gives 5000. after(1200) still gives 1900, while after(9000)
    // gives 9000. never gives no date at all.
    const Case cases[] = {
        {TimelineReloadPolicy::atEnd(), Date{1000}, 1900},  // entry dated now: the interval
        {TimelineReloadPolicy::atEnd(), Date{5000}, 5000},  // a later entry's end
        {TimelineReloadPolicy::atEnd(), std::nullopt, 1900},
        {TimelineReloadPolicy::after(Date{1200}), Date{1000}, 1900},
        {TimelineReloadPolicy::after(Date{9000}), Date{1000}, 9000},
        {TimelineReloadPolicy::never(), Date{1000}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto next = nextReloadDate(c.policy, c.lastEntry, reload, 900);
        // Presence is compared first, so a case expecting no date never dereferences an empty
        // result; the policy name marks which case failed.
        ASSERT_EQ(next.has_value(), c.expected.has_value()) << reloadPolicyName(c.policy.kind);
        if (next) {
            EXPECT_EQ(next->secondsSince1970, *c.expected) << reloadPolicyName(c.policy.kind);
        }
    }
}

TEST(HomeScreenStateTest, KeepsTheConfigurationAndTimelinesAcrossRuns) {
    core::testing::TemporaryFolder folder;
    auto state = HomeScreenState::load("org.example.Kind", folder.path());
    EXPECT_FALSE(state.configuration());
    // A family with no record reloads at the given time, 50, rather than waiting for any interval.
    EXPECT_EQ(state.nextReload(WidgetFamily::systemLarge, Date{50}, 900)->secondsSince1970, 50);

    state.setConfiguration({{"class", "SelectNationQuery"}, {"parameters", {{"country", "IT"}}}});
    HomeScreenState::FamilyRecord record;
    record.lastReload = Date{100};
    record.lastEntryDate = Date{100};
    record.url = "org.orvandi.Riridodori://country/IT";
    state.setRecord(WidgetFamily::systemLarge, record);
    ASSERT_TRUE(state.save());

    const auto again = HomeScreenState::load("org.example.Kind", folder.path());
    EXPECT_EQ(again.configuration(), state.configuration());
    ASSERT_TRUE(again.record(WidgetFamily::systemLarge));
    EXPECT_EQ(again.record(WidgetFamily::systemLarge)->url, record.url);
    // The interval counts from the saved lastReload of 100, so 100 + 900 gives 1000; the later
    // time of 200 does not move it.
    EXPECT_EQ(again.nextReload(WidgetFamily::systemLarge, Date{200}, 900)->secondsSince1970, 1000);
    EXPECT_FALSE(again.record(WidgetFamily::systemMedium));
}

TEST(HomeScreenStateTest, AMalformedFileOrAHostileKindStaysInsideTheFolder) {
    core::testing::TemporaryFolder folder;
    // The kind carries ../ parts, yet the file's parent is still the folder, and a malformed file
    // there loads as no configuration instead of failing.
    const auto state = HomeScreenState::load("../../escape", folder.path());
    EXPECT_EQ(std::filesystem::path(state.path()).parent_path(), folder.path());
    std::ofstream(state.path()) << "{not json";
    EXPECT_FALSE(HomeScreenState::load("../../escape", folder.path()).configuration());
}

TEST(WidgetRequestTest, RefusesWhatCannotBeDrawn) {
    // Refused in turn: a list rather than an object, an unknown family, a zero width, a scale of
    // 50, and an output name with a path part.
    const std::string cases[] = {
        "[]",
        R"({"family": "systemHuge", "displaySize": {"width": 10, "height": 10}})",
        R"({"family": "systemLarge", "displaySize": {"width": 0, "height": 10}})",
        R"({"family": "large", "displaySize": {"width": 10, "height": 10}, "scale": 50})",
        R"({"family": "large", "displaySize": {"width": 10, "height": 10},
            "output": {"name": "../x"}})",
    };
    for (const auto& text : cases) {
        EXPECT_THROW(WidgetRequest::fromJson(text), std::invalid_argument) << text;
    }
    const auto request = WidgetRequest::fromJson(
        R"({"family": "medium", "displaySize": {"width": 329, "height": 155}, "isPreview": true})");
    EXPECT_EQ(request.context.family, WidgetFamily::systemMedium);
    EXPECT_TRUE(request.context.isPreview);
}

}  // namespace
}  // namespace platform::widgetkit
