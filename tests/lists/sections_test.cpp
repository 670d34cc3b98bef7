/*
 * Checks pure layout helpers. splitByDay finds where yesterday's and older events start in a list
 * ordered newest first. EventSectionLayout turns those positions into sections, rows, event
 * indexes and heights, and TsunamiSections groups bulletins by category. Events are built by
 * parsing feedJson output through INGVEvent::fromDict, and day bounds come from ListDays with a
 * Europe/Rome calendar.
 */
#include <gtest/gtest.h>

#include "lists/day_split.hpp"
#include "lists/event_section_layout.hpp"
#include "lists/tsunami_sections.hpp"
#include "model/ingv_event.hpp"
#include "platform/core/json_value.hpp"
#include "tests/lists/fixture/list_clock.hpp"
#include "tests/lists/fixture/list_fixture.hpp"

namespace riri {
namespace {

namespace core = platform::core;
using platform::ui::IndexPath;

using testing::kNow;
using testing::kOlder;
using testing::kToday;
using testing::kYesterday;

// Ids are e0, e1, … in epoch order. Only elements that fromDict turns into an event are kept.
std::vector<std::shared_ptr<const INGVEvent>> events(const std::vector<double>& epochs) {
    std::vector<testing::FeedEvent> feed;
    for (std::size_t i = 0; i < epochs.size(); ++i) {
        feed.push_back({"e" + std::to_string(i), epochs[i]});
    }
    auto json = core::JsonValue::parse(testing::feedJson(feed));
    std::vector<std::shared_ptr<const INGVEvent>> list;
    for (const auto& element : json->elements()) {
        if (auto event = INGVEvent::fromDict(element)) {
            list.push_back(event);
        }
    }
    return list;
}

// The Rome time zone puts each day's bounds at Rome midnight.
core::Calendar romeCalendar() {
    core::DateFormatContext context;
    context.localeIdentifier = "en_US";
    context.timeZoneIdentifier = "Europe/Rome";
    return core::Calendar(context);
}

// ieri is the index of the first event from yesterday and past the index of the first older one.
// An absent day takes the position of the next one, and with no later days a position equals the
// count. Example: "first second of today" has today starting at 1'699'916'400, so the event one
// second earlier opens yesterday, giving ieri 1 and past 2.
TEST(DaySplitTest, PositionsOfYesterdayAndThePreviousDays) {
    struct Case {
        const char* name;
        std::vector<double> epochs;
        std::size_t ieri;
        std::size_t past;
    };
    const Case cases[] = {
        {"today only", {kToday, kToday - 10}, 2, 2},
        {"today and yesterday", {kToday, kYesterday, kYesterday - 5}, 1, 3},
        {"all three", {kToday, kYesterday, kOlder}, 1, 2},
        {"no yesterday: it starts where the previous days start", {kToday, kOlder}, 1, 1},
        {"no today", {kYesterday, kOlder}, 0, 1},
        {"empty", {}, 0, 0},
        {"dated after today counts as today", {kNow + 3 * 86400.0, kToday, kYesterday}, 2, 3},
        {"decades ago", {kToday, 0.0}, 1, 1},
        {"first second of today", {1'699'916'400.0, 1'699'916'399.0}, 1, 2},
    };
    const auto days = ListDays::aroundNow(core::Date{kNow}, romeCalendar());
    for (const auto& c : cases) {
        const auto split = splitByDay(events(c.epochs), days);
        EXPECT_EQ(split.ieri, c.ieri) << c.name;
        EXPECT_EQ(split.past, c.past) << c.name;
    }
}

// With the day bounds below, 1'678'450'000 is after todayStart (today), 1'678'350'000 lies between
// yesterdayStart and todayStart (yesterday), and 1'678'000'000 is older, giving ieri 1 and past 2.
TEST(DaySplitTest, ADateSearchEndsOnItsOwnDay) {
    // A search ending on 10 March 2023 at 23:59:59 in Rome.
    const core::Date end{1'678'489'199.0};
    const auto days = ListDays::endingAt(end, romeCalendar());
    EXPECT_EQ(days.todayStart.secondsSince1970, 1'678'402'800.0);
    EXPECT_EQ(days.yesterdayStart.secondsSince1970, 1'678'316'400.0);
    const auto split =
        splitByDay(events({1'678'450'000.0, 1'678'350'000.0, 1'678'000'000.0}), days);
    EXPECT_EQ(split.ieri, 1u);
    EXPECT_EQ(split.past, 2u);
}

TEST(DaySplitTest, DaysAcrossTheChangeToSummerTime) {
    // 27 March 2023 00:30 in Rome: the day before was 23 hours long.
    const auto days = ListDays::aroundNow(core::Date{1'679'869'800.0}, romeCalendar());
    EXPECT_EQ(days.todayStart.secondsSince1970, 1'679'868'000.0);
    // todayStart − yesterdayStart is 82'800 seconds, the 23-hour day, while todayEnd − todayStart
    // is a full 86'400.
    EXPECT_EQ(days.yesterdayStart.secondsSince1970, 1'679'785'200.0);
    EXPECT_EQ(days.todayEnd.secondsSince1970, 1'679'954'400.0);
}

TEST(EventSectionLayoutTest, SectionsAndRows) {
    struct Case {
        const char* name;
        EventSectionLayout layout;
        std::vector<std::size_t> rows;
    };
    // layout(count, ieri, past, extended, placeCriterion).
    auto layout = [](std::size_t n, std::size_t ieri, std::size_t past, bool extended, bool place) {
        EventSectionLayout l;
        l.hasEvents = true;
        l.count = n;
        l.displayIeri = ieri;
        l.displayPast = past;
        l.extendedMode = extended;
        l.placeCriterion = place;
        return l;
    };
    // Outside extended mode, the last section gains one load-more row. In "three days", 6 events
    // with ieri 2 and past 4 give 2, 2 and 2 + 1 rows. When all events fall on today, or in a
    // place search, there is a single section. Positions are clamped to the count, and ieri to
    // past, so (6, 4, 2) lays out like (6, 2, 2).
    const Case cases[] = {
        {"no list yet", EventSectionLayout{}, {}},
        {"today only, with load-more", layout(3, 3, 3, false, false), {4}},
        {"today only, extended", layout(3, 3, 3, true, false), {3}},
        {"today and yesterday", layout(5, 2, 5, false, false), {2, 4}},
        {"three days", layout(6, 2, 4, false, false), {2, 2, 3}},
        {"no yesterday", layout(6, 2, 2, false, false), {2, 0, 5}},
        {"no today", layout(6, 0, 3, false, false), {0, 3, 4}},
        {"only older", layout(4, 0, 0, true, false), {0, 0, 4}},
        {"place search", layout(4, 1, 2, true, true), {4}},
        {"empty, extended", layout(0, 0, 0, true, false), {1}},
        {"empty search, extended", layout(0, 0, 0, true, true), {1}},
        {"empty, normal: the load-more row", layout(0, 0, 0, false, false), {1}},
        {"positions beyond the list are clamped", layout(2, 9, 7, true, false), {2}},
        {"yesterday after the previous days is clamped", layout(6, 4, 2, false, false), {2, 0, 5}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(c.layout.numberOfSections(), c.rows.size()) << c.name;
        for (std::size_t s = 0; s < c.rows.size(); ++s) {
            EXPECT_EQ(c.layout.numberOfRows(s), c.rows[s]) << c.name << " section " << s;
        }
        // A section index one past the last has no rows.
        EXPECT_EQ(c.layout.numberOfRows(c.rows.size()), 0u) << c.name;
    }
}

// Section 0 row r maps to r, section 1 to ieri + r and section 2 to past + r, so {2,1} is 4 + 1 =
// 5. {2,2} would be 6, equal to the count: that is the 50-point load-more row.
TEST(EventSectionLayoutTest, RowsMapToEventsAndHeights) {
    EventSectionLayout l;
    l.hasEvents = true;
    l.count = 6;
    l.displayIeri = 2;
    l.displayPast = 4;
    EXPECT_EQ(l.eventIndex({0, 1}), 1u);
    EXPECT_EQ(l.eventIndex({1, 0}), 2u);
    EXPECT_EQ(l.eventIndex({2, 1}), 5u);
    EXPECT_EQ(l.eventIndex({2, 2}), std::nullopt) << "the load-more row";
    EXPECT_EQ(l.eventIndex({3, 0}), std::nullopt);
    EXPECT_EQ(l.heightForRow({2, 2}), 50.0);

    // An empty extended list shows one 200-point row that maps to no event.
    EventSectionLayout empty;
    empty.hasEvents = true;
    empty.extendedMode = true;
    EXPECT_TRUE(empty.isEmptyListRow({0, 0}));
    EXPECT_EQ(empty.heightForRow({0, 0}), 200.0);
    EXPECT_EQ(empty.eventIndex({0, 0}), std::nullopt);
}

// Input order is watch, update, warning, watch, alert. warning is expected ahead of watch although
// watch appears first. Within a section, rows keep input order: a before d.
TEST(TsunamiSectionsTest, FixedCategoriesFirstThenOthersInOrderOfAppearance) {
    auto json = core::JsonValue::parse(testing::tsunamiJson(
        {{"a", "watch"}, {"b", "update"}, {"c", "warning"}, {"d", "watch"}, {"e", "alert"}}));
    std::vector<std::shared_ptr<const TsunamiStatement>> list;
    for (const auto& element : json->elements()) {
        auto statement = TsunamiStatement::fromDict(element);
        ASSERT_TRUE(statement);
        list.push_back(statement);
    }
    const auto grouped = TsunamiSections::group(list);
    EXPECT_EQ(grouped.sections, (std::vector<std::string>{"warning", "watch", "update", "alert"}));
    ASSERT_EQ(grouped.rows.size(), 4u);
    EXPECT_EQ(grouped.rows[1].size(), 2u);
    EXPECT_EQ(grouped.rows[1][0]->eventID, "a");
    EXPECT_EQ(grouped.rows[1][1]->eventID, "d");
    EXPECT_TRUE(TsunamiSections::group({}).sections.empty());
}

}  // namespace
}  // namespace riri
