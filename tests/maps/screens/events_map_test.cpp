/*
 * Drives EventsMapController through the shared MapTest fixture. Each test fills the scripted
 * feed, builds a store, shows the map and checks what the screen shows. The checks cover which
 * events are drawn, the filter segment stored in defaults, and the point-in-time notice, region
 * and progress views. Load-cycle notifications are posted directly on the default center and
 * delivered by runUntilIdle, while settle lets a store refresh finish.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/app_singleton.hpp"
#include "model/constants.hpp"
#include "platform/components/navigation_progress_bar.hpp"
#include "platform/core/date_formatting.hpp"
#include "tests/maps/screens/map_fixture.hpp"

namespace riri::testing {
namespace {

namespace core = platform::core;

using EventsMapTest = MapTest;

// A bare event type; only its timestamp is set below.
struct TestEvent : INGVEvent {};

// Ids of the annotations eventOf recognises, gathered in a set so comparisons ignore drawing
// order.
std::set<std::string> drawnIds(const EventsMapController& screen) {
    std::set<std::string> ids;
    for (const auto& annotation : screen.mapView->annotations()) {
        if (auto event = eventOf(annotation.get())) {
            ids.insert(event->eventID);
        }
    }
    return ids;
}

// Each tap redraws at once and stores the segment index; higher segments keep only the stronger
// events, and segment 0 comes last to show that going back restores all four.
TEST_F(EventsMapTest, FilterSegmentsDrawFromTheirMagnitude) {
    feed = {{"m1", 1'699'990'000, 1.0},
            {"m2", 1'699'989'000, 2.0},
            {"m4", 1'699'988'000, 4.0},
            {"m55", 1'699'987'000, 5.5}};
    auto screen = showMap(filledStore());
    const std::set<std::string> expected[] = {
        {"m1", "m2", "m4", "m55"}, {"m2", "m4", "m55"}, {"m4", "m55"}, {"m55"}};
    for (std::size_t segment : {1u, 2u, 3u, 0u}) {
        ASSERT_TRUE(screen->filterSC->tapSegment(segment));
        EXPECT_EQ(drawnIds(*screen), expected[segment]) << segment;
        EXPECT_EQ(AppSingleton::shared().defaults->integer("Settings.map.filter"),
                  static_cast<std::int64_t>(segment));
    }
}

// A stored 3 is shown as segment 0 with every event drawn, yet the stored value stays 3; a stored
// 1 is restored on a newly built screen.
TEST_F(EventsMapTest, StoredUpperSegmentIsNotRestoredButKept) {
    AppSingleton::shared().defaults->set("Settings.map.filter", std::int64_t{3});
    feed = {{"m1", 1'699'990'000, 1.0}, {"m55", 1'699'989'000, 5.5}};
    auto screen = showMap(filledStore());
    EXPECT_EQ(screen->filterSC->selectedSegmentIndex(), 0);
    EXPECT_EQ(drawnIds(*screen).size(), 2u);
    EXPECT_EQ(AppSingleton::shared().defaults->integer("Settings.map.filter"), 3);

    AppSingleton::shared().defaults->set("Settings.map.filter", std::int64_t{1});
    auto second = EventsMapController::create(makeStore());
    second->loadViewIfNeeded();
    EXPECT_EQ(second->filterSC->selectedSegmentIndex(), 1);
}

// A tap before any list arrives only writes the setting: nothing is drawn and displayQuakeEvents
// stays false.
TEST_F(EventsMapTest, FilterChangeBeforeAnyListStoresOnly) {
    auto screen = showMap(makeStore());
    ASSERT_TRUE(screen->filterSC->tapSegment(2));
    EXPECT_EQ(AppSingleton::shared().defaults->integer("Settings.map.filter"), 2);
    EXPECT_TRUE(drawnIds(*screen).empty());
    EXPECT_FALSE(screen->displayQuakeEvents);
}

TEST_F(EventsMapTest, RedisplaysOnlyANewerList) {
    auto store = makeStore();
    auto screen = showMap(store);
    // No list in the store: a load end draws nothing.
    core::NotificationCenter::defaultCenter().post(LOADEND_NOTIFICATION);
    runUntilIdle();
    EXPECT_FALSE(screen->displayQuakeEvents);

    feed = {{"a", 1'699'990'000}};
    store->refresh({});
    settle();
    ASSERT_TRUE(screen->displayQuakeEvents);
    EXPECT_EQ(drawnIds(*screen), std::set<std::string>{"a"});
    // Kept so that object identity can be compared after the repeated notification.
    const auto drawn = screen->eventAnnotations();

    // The same stamp: the annotations on the map stay the very same objects.
    core::NotificationCenter::defaultCenter().post(LOADEND_NOTIFICATION);
    runUntilIdle();
    EXPECT_EQ(screen->eventAnnotations(), drawn);

    EXPECT_TRUE(screen->pointInTimeNoticeView->isHidden());

    // A region search without dates that finds nothing: everything goes, and the notice
    // names the search back to the catalogue's first year.
    clock().set(clock().now().addingSeconds(5));
    reply = [](const core::URLRequest&) {
        return ScriptedReply::json(R"({"error":0,"result":[],"count":0})");
    };
    screen->basePlaceSearchDidFind("Catania", 37.5, 15.09, {});
    settle();
    EXPECT_TRUE(drawnIds(*screen).empty());
    EXPECT_FALSE(screen->pointInTimeNoticeView->isHidden());
    // The notice starts with the place name and radius; with no dates, the left of the arrow is
    // blank and the right gives the catalogue's first year.
    EXPECT_EQ(screen->pointInTimeNoticeLabel->text(), "CATANIA (R:31mi)\u30FB \u279E 2013");
}

// Magnitudes cycle 1.0 to 6.9 in steps of 0.1. Segment 3 keeps the top 20 of each 60, 5.0 to 6.9,
// and the 40 events left over after 66 full cycles range from 1.0 to 4.9. So 4000/60*20 = 66*20 =
// 1320 by integer division is exact.
TEST_F(EventsMapTest, ThousandsOfEventsAreDrawnInOneRedisplay) {
    for (int i = 0; i < 4000; ++i) {
        feed.emplace_back("e" + std::to_string(i), 1'699'990'000.0 - i, 1.0 + (i % 60) / 10.0);
    }
    auto screen = showMap(filledStore());
    EXPECT_EQ(screen->mapView->annotationCount(), 4000u);
    ASSERT_TRUE(screen->filterSC->tapSegment(3));
    EXPECT_EQ(screen->mapView->annotationCount(), 4000u / 60u * 20u);
}

// With no place and no range, no notice appears. Otherwise the left side is the range end, or now
// when a place has no range. The right side is the event's date, or the range start when there are
// no events, or the first year when there is neither. Dates are long without a place and short
// with one.
TEST_F(EventsMapTest, NoticeTable) {
    const auto parse = [](const char* text) {
        // Parsed in Rome time and dereferenced unchecked, so each literal must match the format.
        return *core::parseMachineDate(text, "yyyy-MM-dd HH:mm:ss", "Europe/Rome");
    };
    auto event = std::make_shared<TestEvent>();
    event->timestamp = parse("2023-11-02 10:00:00");
    const RiridodoriSingleton::EventList some{event};
    const RiridodoriSingleton::EventList none;
    const core::DateInterval range{parse("2023-11-01 00:00:00"), parse("2023-11-05 23:59:59")};
    const core::Date now = parse("2023-11-14 23:13:20");
    const auto check = [&](PointInTimeCriteria criteria,
                           const RiridodoriSingleton::EventList& events,
                           std::optional<std::string> notice) {
        EXPECT_EQ(pointInTimeNotice(criteria, events, now), notice) << notice.value_or("(hidden)");
    };
    check({false, std::nullopt, std::nullopt}, some, std::nullopt);
    check({false, range, std::nullopt}, some, "Nov 5, 2023 \u279E Nov 2, 2023");
    check({true, std::nullopt, "ROMA (50 km)"}, some, "ROMA (50 km)\u30FB11/14/23 \u279E 11/2/23");
    check({true, range, "ITALY"}, some, "ITALY\u30FB11/5/23 \u279E 11/2/23");
    check({true, range, "ITALY"}, none, "ITALY\u30FB11/5/23 \u279E 11/1/23");
    check({true, std::nullopt, "INGV"}, none, "INGV\u30FB \u279E 2013");
}

// The region code GR centres the map on Greece and enables the button. DE gets a centre near 45,18
// with the button disabled, and centerOnRegionFormat leaves the region as it was.
TEST_F(EventsMapTest, FirstRegionFollowsTheLocaleRegion) {
    changeSettings([](auto& settings) { settings.regionCode = "GR"; });
    auto greek = showMap(makeStore());
    EXPECT_NEAR(greek->mapView->region().center.latitude, 38.0, 0.01);
    EXPECT_NEAR(greek->mapView->region().center.longitude, 23.0, 0.01);
    EXPECT_TRUE(greek->centerOnRFBtn->isEnabled());
    EXPECT_EQ(greek->centerOnRFBtn->accessibilityLabel(), "move map to Greece");

    changeSettings([](auto& settings) { settings.regionCode = "DE"; });
    auto other = showMap(makeStore());
    EXPECT_NEAR(other->mapView->region().center.latitude, 45.0, 0.5);
    EXPECT_NEAR(other->mapView->region().center.longitude, 18.0, 0.5);
    EXPECT_FALSE(other->centerOnRFBtn->isEnabled());
    const auto before = other->mapView->region();
    other->centerOnRegionFormat(std::any(1));
    EXPECT_EQ(other->mapView->region(), before);
}

TEST_F(EventsMapTest, ProgressFollowsTheDownload) {
    auto screen = showMap(makeStore());
    auto navigation = screen->navigationController();
    ASSERT_TRUE(navigation);
    auto& center = core::NotificationCenter::defaultCenter();
    center.post(LOADSTART_NOTIFICATION);
    center.post(LOADPROGRESS_NOTIFICATION, 0.5f);
    runUntilIdle();
    auto line = platform::components::NavigationProgressBar::of(*navigation);
    EXPECT_DOUBLE_EQ(line->progress(), 0.5);
    EXPECT_TRUE(screen->activityIndicator->isAnimating());
    // A progress payload that isn't a float is ignored, leaving the bar at 0.5.
    center.post(LOADPROGRESS_NOTIFICATION, std::string("half"));
    runUntilIdle();
    EXPECT_DOUBLE_EQ(line->progress(), 0.5);
    center.post(LOADEND_NOTIFICATION);
    runUntilIdle();
    EXPECT_TRUE(line->isFinished());
    EXPECT_FALSE(screen->activityIndicator->isAnimating());
}

}  // namespace
}  // namespace riri::testing
