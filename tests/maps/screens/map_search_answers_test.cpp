#include <gtest/gtest.h>

#include "app/app_singleton.hpp"
#include "platform/components/places_client.hpp"
#include "platform/location/gazetteer.hpp"
#include "platform/ui/storyboard.hpp"
#include "tests/maps/screens/map_fixture.hpp"

namespace riri::testing {
namespace {

namespace core = platform::core;

class MapSearchAnswersTest : public MapTest {
  protected:
    void SetUp() override {
        MapTest::SetUp();
        platform::location::Gazetteer::setSharedDirectoryForTesting(std::string(RIRI_SHARED_DATA) +
                                                                    "/basemap");
        platform::components::PlacesClient::resetSharedForTesting(nullptr);
        store = makeStore();
        screen = showMap(store);
    }
    void TearDown() override {
        screen.reset();
        MapTest::TearDown();
        platform::location::Gazetteer::setSharedDirectoryForTesting(std::nullopt);
        platform::components::PlacesClient::resetSharedForTesting(nullptr);
    }

    std::shared_ptr<RiridodoriSingleton> store;
    std::shared_ptr<EventsMapController> screen;
};

TEST_F(MapSearchAnswersTest, CurrentPlaceSearchesFiftyKilometresUnlessAtZeroZero) {
    std::optional<bool> started;
    screen->basePlaceSearchDidFind("Null Island", 0.0, 0.0, [&](bool s) { started = s; });
    EXPECT_EQ(started, false);
    EXPECT_FALSE(store->search_byCircularRegion());

    AppSingleton::shared().defaults->set("Settings.map.filter", std::int64_t{2});
    const std::size_t before = requestCount();
    screen->basePlaceSearchDidFind("Catania", 37.5, 15.09, [&](bool s) { started = s; });
    settle();
    EXPECT_EQ(started, true);
    ASSERT_TRUE(store->search_byCircularRegion());
    EXPECT_EQ(store->search_byCircularRegion()->radius, 50'000.0);
    EXPECT_EQ(store->searchDescription(), "Catania");
    EXPECT_TRUE(store->extendedMode());
    EXPECT_EQ(AppSingleton::shared().defaults->integer("Settings.map.filter"), 0);
    EXPECT_EQ(requestCount(), before + 1);
    // The map went to the searched area.
    EXPECT_NEAR(screen->mapView->region().center.latitude, 37.5, 0.5);
}

TEST_F(MapSearchAnswersTest, LocalSearchPlaceKeepsAtLeastFiftyKilometres) {
    std::vector<platform::components::LocalSearchCompletion> suggestions;
    platform::components::LocalSearch().complete(
        "Tokyo", [&](auto found) { suggestions = std::move(found); });
    runUntilIdle();
    ASSERT_FALSE(suggestions.empty());
    std::optional<bool> started;
    screen->basePlaceSearchDidSelect(suggestions.front(), [&](bool s) { started = s; });
    settle();
    EXPECT_EQ(started, true);
    ASSERT_TRUE(store->search_byCircularRegion());
    EXPECT_GE(store->search_byCircularRegion()->radius, 50'000.0);
    EXPECT_TRUE(store->searchDescription());

    started.reset();
    screen->basePlaceSearchDidSelect({"xqzzyv", "", "ne-999999"}, [&](bool s) { started = s; });
    runUntilIdle();
    EXPECT_EQ(started, false);
}

TEST_F(MapSearchAnswersTest, PlacesPredictionStartsASearchOrReportsWhy) {
    std::vector<platform::components::AutocompletePrediction> predictions;
    platform::components::PlacesClient::shared().findAutocompletePredictions(
        "Rome", {"t"}, [&](auto found, auto) { predictions = std::move(found); });
    runUntilIdle();
    ASSERT_FALSE(predictions.empty());
    std::optional<bool> started;
    screen->basePlaceSearchDidSelectPlace(predictions.front().title, predictions.front().placeID,
                                          {"t"}, [&](bool s) { started = s; });
    settle();
    EXPECT_EQ(started, true);
    EXPECT_TRUE(store->search_byCircularRegion());

    started.reset();
    screen->basePlaceSearchDidSelectPlace("Nowhere", "ne-999999", {"t"},
                                          [&](bool s) { started = s; });
    runUntilIdle();
    EXPECT_EQ(started, false);
    EXPECT_FALSE(messages().empty());
}

TEST_F(MapSearchAnswersTest, TerritoryAndAgencyAnswers) {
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

TEST_F(MapSearchAnswersTest, SearchButtonOpensTheInstalledMenu) {
    std::shared_ptr<EventsMapController> opened;
    EventsMapController::setSearchMenu([&](const auto& map) { opened = map; });
    ASSERT_TRUE(screen->searchFilterBtn->tap());
    EXPECT_EQ(opened, screen);

    // Without an installed menu, the search screens' menu scene, as the lists open it.
    EventsMapController::setSearchMenu({});
    platform::ui::Storyboard::registerScene("Storyboard7", "SearchMenu", [] {
        return std::make_shared<platform::ui::ViewController>();
    });
    ASSERT_TRUE(screen->searchFilterBtn->tap());
    EXPECT_TRUE(screen->presentedViewController());
}

}  // namespace
}  // namespace riri::testing
