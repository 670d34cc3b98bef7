/*
 * Tests how the map screen answers the search pickers: a found place, a local-search suggestion, a
 * places prediction, a territory or agency choice, the date-range picker, and the catalogue menu
 * opened from the search button. Each test gets a new store and map from SetUp. An answer is
 * checked through the store's search criteria and description, the stored map filter, the request
 * count and the map region.
 */
#include <gtest/gtest.h>

#include "app/app_singleton.hpp"
#include "maps/screens/events_map_search_menu.hpp"
#include "platform/ui/storyboard.hpp"
#include "search/quake_action_controller.hpp"
#include "search/timeline_territory_search_vc.hpp"
#include "tests/maps/screens/map_fixture.hpp"
#include "tests/support/place_search_fixture.hpp"

namespace riri::testing {
namespace {

namespace core = platform::core;

class MapSearchAnswersTest : public WithPlaceSearch<MapTest> {
  protected:
    void SetUp() override {
        WithPlaceSearch::SetUp();
        store = makeStore();
        screen = showMap(store);
    }
    // The screen is released before the base teardown, which resets the fixture's own map pointer.
    void TearDown() override {
        screen.reset();
        WithPlaceSearch::TearDown();
    }

    std::shared_ptr<RiridodoriSingleton> store;
    std::shared_ptr<EventsMapController> screen;
};

TEST_F(MapSearchAnswersTest, CurrentPlaceSearchesFiftyKilometresUnlessAtZeroZero) {
    std::optional<bool> started;
    // A position of exactly zero latitude and longitude is refused: the callback gets false and no
    // circle is set.
    screen->basePlaceSearchDidFind("Null Island", 0.0, 0.0, [&](bool s) { started = s; });
    EXPECT_EQ(started, false);
    EXPECT_FALSE(store->search_byCircularRegion());

    // A filter of 2 is stored first so that the search's reset of it to 0 can be seen.
    AppSingleton::shared().defaults->set("Settings.map.filter", std::int64_t{2});
    const std::size_t before = requestCount();
    screen->basePlaceSearchDidFind("Catania", 37.5, 15.09, [&](bool s) { started = s; });
    settle();
    EXPECT_EQ(started, true);
    ASSERT_TRUE(store->search_byCircularRegion());
    EXPECT_EQ(store->search_byCircularRegion()->radius, 50'000.0);
    // The name is upper-cased, and the 50 km radius is shown as 31 miles, since 50 km is about
    // 31.07 mi.
    EXPECT_EQ(store->searchDescription(), "CATANIA (R:31mi)");
    EXPECT_TRUE(store->extendedMode());
    EXPECT_EQ(AppSingleton::shared().defaults->integer("Settings.map.filter"), 0);
    EXPECT_EQ(requestCount(), before + 1);
    // The map went to the searched area.
    EXPECT_NEAR(screen->mapView->region().center.latitude, 37.5, 0.5);
}

TEST_F(MapSearchAnswersTest, LocalSearchPlaceKeepsAtLeastFiftyKilometres) {
    const auto suggestions = localSuggestions("Tokyo");
    ASSERT_FALSE(suggestions.empty());
    std::optional<bool> started;
    screen->basePlaceSearchDidSelect(suggestions.front(), [&](bool s) { started = s; });
    settle();
    EXPECT_EQ(started, true);
    ASSERT_TRUE(store->search_byCircularRegion());
    // A suggestion's radius may exceed 50 km but must not fall below it.
    EXPECT_GE(store->search_byCircularRegion()->radius, 50'000.0);
    EXPECT_TRUE(store->searchDescription());

    started.reset();
    // An unmatched suggestion yields false.
    screen->basePlaceSearchDidSelect({"xqzzyv", "", "ne-999999"}, [&](bool s) { started = s; });
    runUntilIdle();
    EXPECT_EQ(started, false);
}

TEST_F(MapSearchAnswersTest, PlacesPredictionStartsASearchOrReportsWhy) {
    const auto predictions = placePredictions("Rome");
    ASSERT_FALSE(predictions.empty());
    std::optional<bool> started;
    screen->basePlaceSearchDidSelectPlace(predictions.front().title, predictions.front().placeID,
                                          {"t"}, [&](bool s) { started = s; });
    settle();
    EXPECT_EQ(started, true);
    EXPECT_TRUE(store->search_byCircularRegion());

    started.reset();
    // An unknown place ID reports false and leaves a toast or banner.
    screen->basePlaceSearchDidSelectPlace("Nowhere", "ne-999999", {"t"},
                                          [&](bool s) { started = s; });
    runUntilIdle();
    EXPECT_EQ(started, false);
    EXPECT_FALSE(messages().empty());
}

TEST_F(MapSearchAnswersTest, TerritoryAndAgencyAnswers) {
    // The description is the territory name in upper case.
    screen->baseTerritorySearch(std::string("IT"), std::string("Italy"), true);
    settle();
    EXPECT_EQ(store->search_byTerritoryCode(), "IT");
    EXPECT_EQ(store->searchDescription(), "ITALY");

    // A cancel (no code) changes nothing.
    screen->baseTerritorySearch(std::nullopt, std::nullopt, true);
    settle();
    EXPECT_EQ(store->search_byTerritoryCode(), "IT");

    const auto region = screen->mapView->region();
    const std::size_t before = requestCount();
    // An agency search replaces the territory one, upper-cases the agency name for the
    // description, sends one request and leaves the map region as it was.
    screen->agencyBrowserDidSelectAgency("emsc", "Emsc-csem");
    settle();
    EXPECT_EQ(store->search_byAgency(), "emsc");
    EXPECT_FALSE(store->search_byTerritoryCode());
    EXPECT_EQ(store->searchDescription(), "EMSC-CSEM");
    EXPECT_EQ(requestCount(), before + 1);
    EXPECT_EQ(screen->mapView->region(), region);
}

TEST_F(MapSearchAnswersTest, DismissedDatePickerEndsDateAndRegionCriteria) {
    screen->basePlaceSearchDidFind("Catania", 37.5, 15.09, {});
    platform::components::DateRangePicker picker;
    screen->dateRangePickerDidPick(
        picker, core::DateInterval{clock().now().addingSeconds(-86400 * 3), clock().now()});
    settle();
    EXPECT_TRUE(store->search_byDate());
    // The place search is repeated so that a circle is known to be set when the picker is
    // dismissed. Cancelling then clears both criteria with a single request.
    screen->basePlaceSearchDidFind("Catania", 37.5, 15.09, {});
    settle();
    ASSERT_TRUE(store->search_byCircularRegion());
    const std::size_t before = requestCount();
    screen->dateRangePickerDidCancel(picker);
    settle();
    EXPECT_FALSE(store->search_byDate());
    EXPECT_FALSE(store->search_byCircularRegion());
    EXPECT_EQ(requestCount(), before + 1);
}

TEST_F(MapSearchAnswersTest, SearchButtonOpensTheCatalogueMenuOverTheMap) {
    ASSERT_TRUE(screen->searchFilterBtn->tap());
    auto menu = std::dynamic_pointer_cast<QuakeActionController>(screen->presentedViewController());
    ASSERT_TRUE(menu);
    // Section 0, row 4 of the menu is the map-area search.
    EXPECT_EQ(menu->item({0, 4})->title, "by region shown on map");
}

}  // namespace
}  // namespace riri::testing

namespace riri::testing {
namespace {

using MapSearchMenuTest = MapSearchAnswersTest;

// This second block reuses the same fixture under another name, for the menu that searchEvents
// presents over the map.
TEST_F(MapSearchMenuTest, TheMapMenuOffersTheAreaShownAndSearchesIt) {
    screen->searchEvents({});
    auto menu = std::dynamic_pointer_cast<QuakeActionController>(screen->presentedViewController());
    ASSERT_TRUE(menu);
    ASSERT_TRUE(menu->item({0, 4}));
    EXPECT_EQ(menu->item({0, 4})->title, "by region shown on map");
    // Row 4 is the last item in section 0; there is no row 5.
    EXPECT_FALSE(menu->item({0, 5}));

    // Without both corners the area item does nothing; with them it searches from 2.0 and
    // resets the map's magnitude filter.
    screen->topLeft.reset();
    menu->tapItem({0, 4});
    settle();
    EXPECT_FALSE(store->search_byMapBounds());
    screen->topLeft = platform::location::Coordinate{50, 5};
    screen->bottomRight = platform::location::Coordinate{35, 20};
    AppSingleton::shared().defaults->set("Settings.map.filter", std::int64_t{3});
    // The menu is presented again before the next tap, now with both corners set and a stored
    // filter of 3 whose reset can be seen.
    screen->searchEvents({});
    menu = std::dynamic_pointer_cast<QuakeActionController>(screen->presentedViewController());
    ASSERT_TRUE(menu);
    menu->tapItem({0, 4});
    settle();
    ASSERT_TRUE(store->search_byMapBounds());
    EXPECT_EQ(store->search_byMapBounds()->magnitude, 2.0f);
    EXPECT_EQ(store->searchDescription(), "SEARCH ON MAP");
    EXPECT_EQ(AppSingleton::shared().defaults->integer("Settings.map.filter"), 0);

    // The territory picker answers the map, which searches and closes it.
    screen->searchEvents({});
    menu = std::dynamic_pointer_cast<QuakeActionController>(screen->presentedViewController());
    ASSERT_TRUE(menu);
    // Row 3 opens the territory picker inside a navigation controller. Its row 5 answers the map
    // with @AF, which replaces the bounds search and dismisses the picker.
    menu->tapItem({0, 3});
    auto navigation = std::dynamic_pointer_cast<platform::ui::NavigationController>(
        screen->presentedViewController());
    ASSERT_TRUE(navigation);
    auto picker =
        std::dynamic_pointer_cast<TimelineTerritorySearchVC>(navigation->topViewController());
    ASSERT_TRUE(picker);
    picker->tableView->tapRow({0, 5});
    settle();
    EXPECT_EQ(store->search_byTerritoryCode(), "@AF");
    EXPECT_FALSE(store->search_byMapBounds());
    EXPECT_FALSE(screen->presentedViewController());
}

}  // namespace
}  // namespace riri::testing
