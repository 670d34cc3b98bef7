/*
 * Tests the map screen's base behaviour on the list fixture's scripted store. It covers the
 * defaults seeded on first show, the floating bar and its buttons, the rule that decides whether
 * loadEvents fetches, the truncation notice, the region zoomToSearchArea picks, the date-range
 * search and the temporary pin from a chosen place. Requests are counted through requestCount
 * before and after a call. settle or runUntilIdle runs before each check so that queued main-queue
 * work has taken effect.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/app_singleton.hpp"
#include "model/constants.hpp"
#include "platform/core/date_formatting.hpp"
#include "platform/ui/application.hpp"
#include "tests/maps/screens/map_fixture.hpp"
#include "tests/support/loopback_server.hpp"

namespace riri::testing {
namespace {

namespace core = platform::core;
namespace map = platform::map;

using MapBaseTest = MapTest;

// Missing switches are written on show while stored ones are kept. zeromag is removed first and
// orogens is stored as true, so both paths are checked.
TEST_F(MapBaseTest, SeedsMissingSwitchesAndKeepsStoredOnes) {
    auto defaults = core::UserDefaults::standard();
    defaults->remove("State.events.zeromag");
    defaults->set("State.map.orogens", true);
    showMap(makeStore());
    // tectonic is seeded true. aerial, population and zeromag are seeded false, and the volcanoes
    // and nuclearPlants keys stay absent.
    EXPECT_TRUE(defaults->boolean("State.map.tectonic"));
    EXPECT_TRUE(defaults->boolean("State.map.orogens"));
    for (const char* key : {"State.map.aerial", "State.map.population", "State.events.zeromag"}) {
        ASSERT_TRUE(defaults->object(key)) << key;
        EXPECT_FALSE(defaults->boolean(key)) << key;
    }
    EXPECT_FALSE(defaults->object("State.map.volcanoes"));
    EXPECT_FALSE(defaults->object("State.map.nuclearPlants"));
}

TEST_F(MapBaseTest, FloatingBarHoldsFiveButtonsInOrder) {
    auto screen = showMap(makeStore());
    const auto& items = screen->hoverbar->items();
    ASSERT_EQ(items.size(), 5u);
    // Each bar item's custom view must be the very button at the same position in this order.
    const std::shared_ptr<platform::ui::Button> order[] = {
        screen->infoBtn, screen->locBtn, screen->satBtn, screen->gotoPlaceBtn, screen->layerBtn};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(items[i]->customView(), order[i]) << i;
    }
    EXPECT_DOUBLE_EQ(screen->hoverbar->alpha(), 0.75);
    EXPECT_TRUE(screen->layerBtn->showsMenuAsPrimaryAction());
    EXPECT_EQ(screen->locBtn->accessibilityLabel(), "move map to your location");

    // No fix yet: the location button waits for one.
    EXPECT_FALSE(screen->locBtn->isEnabled());
    core::NotificationCenter::defaultCenter().post(GPSFIX_NOTIFICATION);
    // The notification alone does not enable the button. The change happens only on a later turn
    // of the main queue.
    EXPECT_FALSE(screen->locBtn->isEnabled());
    runUntilIdle();
    EXPECT_TRUE(screen->locBtn->isEnabled());
}

TEST_F(MapBaseTest, SatelliteButtonFlipsTheStoredMapType) {
    auto screen = showMap(makeStore());
    EXPECT_EQ(screen->mapView->mapType(), map::MapType::standard);
    ASSERT_TRUE(screen->satBtn->tap());
    EXPECT_TRUE(core::UserDefaults::standard()->boolean("State.map.aerial"));
    EXPECT_EQ(screen->mapView->mapType(), map::MapType::hybridFlyover);
    EXPECT_TRUE(screen->satBtn->isSelected());
    ASSERT_TRUE(screen->satBtn->tap());
    EXPECT_EQ(screen->mapView->mapType(), map::MapType::standard);
    EXPECT_FALSE(screen->satBtn->isSelected());
}

TEST_F(MapBaseTest, LoadRuleReusesAFreshListOnly) {
    // Each case runs on a new store and map. From the table: age 30 with no badge reuses the list,
    // and a badge of 3 fetches anyway. Age 60.0 still reuses while 60.5 fetches. A list never
    // refreshed fetches, and a forced load fetches even at age 30.
    struct Case {
        std::optional<double> age;  ///< seconds since the last refresh; none: never refreshed
        long badge;
        bool force;
        bool fetches;
    };
    const Case cases[] = {
        {30.0, 0, false, false}, {30.0, 3, false, true},         {60.0, 0, false, false},
        {60.5, 0, false, true},  {std::nullopt, 0, false, true}, {30.0, 0, true, true},
    };
    for (const auto& c : cases) {
        auto store = makeStore();
        auto screen = showMap(store);
        if (c.age) {
            store->refresh({});
            settle();
            // The clock moves after the refresh, so the age counts from that refresh.
            clock().set(clock().now().addingSeconds(*c.age));
        }
        // The application badge is one of the rule's inputs. It is set back to zero after each
        // case so it does not carry into the next.
        platform::ui::Application::shared().setApplicationIconBadgeNumber(c.badge);
        const std::size_t before = requestCount();
        screen->loadEvents(c.force);
        settle();
        EXPECT_EQ(requestCount() - before, c.fetches ? 1u : 0u)
            << "age " << c.age.value_or(-1) << " badge " << c.badge;
        EXPECT_FALSE(screen->activityIndicator->isAnimating());
        platform::ui::Application::shared().setApplicationIconBadgeNumber(0);
    }
}

TEST_F(MapBaseTest, ForcedLoadWhileRefreshingDoesNothing) {
    auto store = makeStore();
    auto screen = showMap(store);
    // The store's reply is held until the forced load has been tried, so that the refresh is
    // still in flight however quickly the session would have answered.
    const auto held = std::make_shared<Gate>();
    reply = [feedReply = reply, held](const platform::core::URLRequest& request) {
        ScriptedReply answer = feedReply(request);
        answer.holdUntil = held;
        return answer;
    };
    const std::size_t before = requestCount();
    store->refresh({});
    runUntilIdle();
    ASSERT_TRUE(store->isRefreshing());
    // The spinner state is sampled before the call, so the check compares it with itself rather
    // than assuming either value.
    const bool spinning = screen->activityIndicator->isAnimating();
    screen->loadEvents(true);
    runUntilIdle();
    EXPECT_EQ(screen->activityIndicator->isAnimating(), spinning);
    held->open();
    // Only the store's own refresh went out (the session may count it a moment later).
    settle();
    EXPECT_FALSE(store->isRefreshing());
    EXPECT_EQ(requestCount(), before + 1);
}

TEST_F(MapBaseTest, TruncationNoticeOnlyForAFullSuccessfulReply) {
    // 4000 entries bring the notice and 3999 do not, so only a reply of exactly that size counts
    // as truncated. Toasts are reset on each pass so an earlier notice is not found.
    for (const std::size_t count : {std::size_t{4000}, std::size_t{3999}}) {
        feed.clear();
        for (std::size_t i = 0; i < count; ++i) {
            feed.emplace_back("e" + std::to_string(i), 1'699'990'000.0 - static_cast<double>(i));
        }
        platform::components::Toast::reset();
        auto screen = showMap(makeStore());
        screen->loadEvents(true);
        settle();
        EXPECT_EQ(shown("results truncated to 4000 most recent"), count == 4000) << count;
    }

    // A failed refresh keeps the full list it had, and says nothing of truncation.
    platform::components::Toast::reset();
    // The loop's last pass left 3999 entries in the feed, so this store starts with 3999 before
    // the reply turns into HTTP 500.
    auto store = makeStore();
    store->refresh({});
    settle();
    ASSERT_EQ(store->events()->size(), 3999u);
    auto screen = showMap(store);
    reply = [](const core::URLRequest&) { return ScriptedReply::http(500); };
    screen->loadEvents(true);
    settle();
    EXPECT_FALSE(shown("results truncated"));
}

TEST_F(MapBaseTest, SearchAreaFollowsTheCircleAndStaysSaneAtExtremes) {
    auto store = makeStore();
    auto screen = showMap(store);
    store->setSearch_byCircularRegion(platform::location::CircularRegion{{45.0, 10.0}, 100'000.0});
    screen->zoomToSearchArea();
    runUntilIdle();
    // A 100 km radius is a 200 km diameter, and the expected 220 km is 1.1 times that. At 111.32
    // km per degree, that is about 1.98 degrees. The longitude span is multiplied by cos 45°,
    // about 0.707, to put it in the same terms, and the smaller value is taken because the view's
    // aspect widens only one axis.
    auto region = screen->mapView->region();
    EXPECT_NEAR(region.center.latitude, 45.0, 0.5);
    EXPECT_NEAR(region.center.longitude, 10.0, 0.5);
    // 220 km north to south, grown only in one direction by the view's aspect.
    EXPECT_NEAR(std::min(region.span.latitudeDelta,
                         region.span.longitudeDelta * std::cos(45.0 * M_PI / 180.0)),
                220.0 / 111.32, 0.2);

    // A zero radius and one of 20,000 km must both give finite spans within 180 by 360 degrees.
    for (const double radius : {0.0, 20'000'000.0}) {
        store->setSearch_byCircularRegion(platform::location::CircularRegion{{45.0, 10.0}, radius});
        screen->zoomToSearchArea();
        runUntilIdle();
        region = screen->mapView->region();
        EXPECT_TRUE(std::isfinite(region.span.latitudeDelta)) << radius;
        EXPECT_LE(region.span.latitudeDelta, 180.0) << radius;
        EXPECT_LE(region.span.longitudeDelta, 360.0) << radius;
    }

    // A circle across the antimeridian: the region stays around it, not around the world.
    store->setSearch_byCircularRegion(
        platform::location::CircularRegion{{-17.0, 179.8}, 300'000.0});
    screen->zoomToSearchArea();
    runUntilIdle();
    region = screen->mapView->region();
    // The absolute value accepts a centre on either side of the antimeridian near 179.8 degrees. A
    // longitude span under 30 shows the region did not stretch across the world.
    EXPECT_NEAR(std::abs(region.center.longitude), 179.8, 0.5);
    EXPECT_LT(region.span.longitudeDelta, 30.0);

    // A territory search whose code begins with "@" leaves the map where it is.
    store->setSearch_byCircularRegion(std::nullopt);
    store->setSearch_byTerritoryCode(std::string("@eu"));
    const auto before = screen->mapView->region();
    screen->zoomToSearchArea();
    runUntilIdle();
    EXPECT_EQ(screen->mapView->region(), before);
}

TEST_F(MapBaseTest, DateRangeCoversWholeDaysAndDismissalClearsEverything) {
    auto store = makeStore();
    auto screen = showMap(store);
    // Times are read as Europe/Rome wall-clock times, so the expected bounds are that zone's
    // midnight and last second of each day.
    const auto parse = [](const char* text) {
        return *core::parseMachineDate(text, "yyyy-MM-dd HH:mm:ss", "Europe/Rome");
    };
    store->setSearch_byCircularRegion(platform::location::CircularRegion{{45.0, 10.0}, 50'000.0});
    screen->eventTimelineInterval =
        core::DateInterval{parse("2023-11-03 15:20:00"), parse("2023-11-05 08:00:00")};
    const std::size_t before = requestCount();
    // The range is widened to whole days: 15:20 on the first day becomes 00:00:00 and 08:00 on the
    // last becomes 23:59:59. The search becomes extended, the circle is dropped, one request goes
    // out and the filter button shows selected.
    screen->applyDateRangeSearch();
    settle();
    ASSERT_TRUE(store->search_byDate());
    EXPECT_EQ(store->search_byDate()->start, parse("2023-11-03 00:00:00"));
    EXPECT_EQ(store->search_byDate()->end, parse("2023-11-05 23:59:59"));
    EXPECT_TRUE(store->extendedMode());
    EXPECT_FALSE(store->search_byCircularRegion());
    EXPECT_EQ(requestCount(), before + 1);
    EXPECT_TRUE(screen->searchFilterBtn->isSelected());

    // With no interval, the date search is cleared, dateTo is set to now, another request goes out
    // and the button is deselected.
    screen->eventTimelineInterval.reset();
    screen->applyDateRangeSearch();
    settle();
    EXPECT_FALSE(store->search_byDate());
    EXPECT_EQ(screen->dateTo, core::now());
    EXPECT_EQ(requestCount(), before + 2);
    EXPECT_FALSE(screen->searchFilterBtn->isSelected());
}

TEST_F(MapBaseTest, ChosenPlacePinReplacesThePreviousOne) {
    auto screen = showMap(makeStore());
    platform::components::PlaceAutocompleteController picker;
    // The first place has no region, so its pin sits at its coordinate with an empty subtitle, and
    // the map centres there.
    platform::components::LocalSearchPlacemark first;
    first.coordinate = {41.9, 12.5};
    first.name = "Roma";
    screen->placeAutocompleteDidSelect(picker, first);
    runUntilIdle();
    ASSERT_TRUE(screen->temporaryPin);
    const auto firstPin = screen->temporaryPin;
    EXPECT_EQ(firstPin->title(), "Roma");
    EXPECT_EQ(firstPin->subtitle(), "");
    EXPECT_NEAR(screen->mapView->region().center.latitude, 41.9, 0.1);

    platform::components::LocalSearchPlacemark second;
    second.coordinate = {37.5, 15.0};
    // The second place has a region, and the pin is expected at the region's centre, 37.6, not at
    // the coordinate, 37.5. The first pin must be gone from the map.
    second.region = platform::location::CircularRegion{{37.6, 15.1}, 10'000.0};
    screen->placeAutocompleteDidSelect(picker, second);
    runUntilIdle();
    const auto annotations = screen->mapView->annotations();
    EXPECT_EQ(std::count(annotations.begin(), annotations.end(), firstPin), 0);
    ASSERT_TRUE(screen->temporaryPin);
    EXPECT_EQ(screen->temporaryPin->coordinate().latitude, 37.6);
}

}  // namespace
}  // namespace riri::testing
