/*
 * Tests the shared search operations of SupportsSearch through RecordingHost, which records every
 * magnitude reset, country-filter clear and event load, over a store the fixture creates from
 * "world.json". The static helpers (region text, whole-day intervals, map bounds) are checked
 * alone with tables of cases. The setter tests show that each place setter leaves exactly one
 * place criterion in the store and keeps the date interval. They also show that each setter call,
 * date search included, asks the host for one forced load, and that calls with missing or unusable
 * arguments change nothing.
 */
#include <gtest/gtest.h>

#include "platform/core/date_formatting.hpp"
#include "search/supports_search.hpp"
#include "tests/search/search_fixture.hpp"

namespace riri {
namespace {

namespace core = platform::core;
namespace location = platform::location;
using testing::SearchTest;

/// A host that records what the shared operations ask of it.
class RecordingHost : public SupportsSearch {
  public:
    // The setters reach the store through eqs(), so the test can read their effects on the same
    // store it passed in.
    explicit RecordingHost(std::shared_ptr<RiridodoriSingleton> store) : store_(std::move(store)) {}
    const std::shared_ptr<RiridodoriSingleton>& eqs() const override { return store_; }
    // Returns whatever the test last put in `interval`; an empty value makes searchByDate clear
    // the date.
    std::optional<core::DateInterval> searchInterval() const override { return interval; }
    void resetMagnitudeFilter() override { ++magnitudeResets; }
    // Each forced flag is kept in call order, so the test can check both the number of loads and
    // how each was asked.
    void loadEvents(bool force) override { loads.push_back(force); }
    void clearCountryFilterForSearch() override { ++countryClears; }

    std::optional<core::DateInterval> interval;
    int magnitudeResets = 0;
    int countryClears = 0;
    std::vector<bool> loads;

  private:
    std::shared_ptr<RiridodoriSingleton> store_;
};

class SupportsSearchTest : public SearchTest {
  protected:
    void SetUp() override {
        SearchTest::SetUp();
        store = RiridodoriSingleton::create("world.json", false, "any");
        host = std::make_unique<RecordingHost>(store);
    }
    // Counts how many of the four place criteria are set; after any place setter the tests expect
    // exactly 1.
    int criteria() const {
        return (store->search_byCircularRegion() ? 1 : 0) +
               (store->search_byTerritoryCode() ? 1 : 0) + (store->search_byAgency() ? 1 : 0) +
               (store->search_byMapBounds() ? 1 : 0);
    }

    std::shared_ptr<RiridodoriSingleton> store;
    std::unique_ptr<RecordingHost> host;
};

TEST_F(SupportsSearchTest, RegionTexts) {
    struct Case {
        const char* description;
        double radius;
        bool metric;
        const char* shown;
    };
    // The shown text is the description up to its first comma, upper-cased (non-ASCII letters too,
    // as in "PERÚ"), then the radius; kilometres drop their fraction (1500 m shows 1km, 999 m
    // shows 0km), and an empty first part leaves only " (R:50km)".
    const std::vector<Case> cases{
        {"Rome, Lazio", 50000, true, "ROME (R:50km)"},
        {"Rome, Lazio", 50000, false, "ROME (R:31mi)"},
        {"Catania", 50000, true, "CATANIA (R:50km)"},
        {"Catania", 1500, true, "CATANIA (R:1km)"},
        {"Catania", 999, true, "CATANIA (R:0km)"},
        {"Catania", 80467, false, "CATANIA (R:50mi)"},
        {"Perú, Lima", 2414, false, "PERÚ (R:2mi)"},
        {"", 50000, true, " (R:50km)"},
        {",Rome", 50000, true, " (R:50km)"},
    };
    // The streamed description and radius name the failing case.
    for (const auto& c : cases) {
        EXPECT_EQ(SupportsSearch::regionDescription(c.description, c.radius, c.metric), c.shown)
            << c.description << " " << c.radius;
    }
    // The setter uses the application's units.
    appGroup()->set("State.units", std::string("metric"));
    // Unlike regionDescription, the setter takes no units flag, so the "metric" preference set
    // just above is what gives "km" here.
    host->searchByRegion(location::CircularRegion{{41.9, 12.5}, 50000}, "Rome, Lazio");
    EXPECT_EQ(store->searchDescription(), "ROME (R:50km)");
}

TEST_F(SupportsSearchTest, EachSetterKeepsOneCriterionAndTheDate) {
    host->interval = core::DateInterval{core::Date{1'699'000'000}, core::Date{1'699'100'000}};
    host->searchByDate();
    ASSERT_TRUE(store->search_byDate());
    // Kept to check, after four place setters, that none of them touched the date.
    const auto date = store->search_byDate();

    host->searchByRegion(location::CircularRegion{{41.9, 12.5}, 50000}, "Rome");
    EXPECT_EQ(criteria(), 1);
    host->searchByTerritoryCode("IT", "Italy");
    EXPECT_EQ(criteria(), 1);
    // The territory text stays as given ("Italy"), while the agency text below is upper-cased
    // ("ReNaSS" becomes "RENASS").
    EXPECT_EQ(store->searchDescription(), "Italy");
    host->searchByAgency("renass", "ReNaSS");
    EXPECT_EQ(criteria(), 1);
    EXPECT_EQ(store->search_byAgency(), "renass");
    EXPECT_EQ(store->searchDescription(), "RENASS");
    host->searchByMapBounds(location::Coordinate{50, 5}, location::Coordinate{40, 20}, 2.0f);
    EXPECT_EQ(criteria(), 1);
    EXPECT_EQ(store->searchDescription(), "SEARCH ON MAP");
    EXPECT_EQ(store->search_byDate(), date);
    EXPECT_TRUE(store->extendedMode());
    // Four place setters give 4 resets and 4 clears even though five setters ran, so searchByDate
    // calls neither.
    EXPECT_EQ(host->magnitudeResets, 4);
    EXPECT_EQ(host->countryClears, 4);
    // One forced load per setter call: the first searchByDate plus the four place setters.
    EXPECT_EQ(host->loads, std::vector<bool>(5, true));

    // A date search after a place search removes the place and the text.
    host->interval.reset();
    host->searchByDate();
    EXPECT_EQ(criteria(), 0);
    EXPECT_FALSE(store->search_byDate());
    EXPECT_FALSE(store->searchDescription());
    // With no date and no place, the host reports no active search.
    EXPECT_FALSE(host->searchIsActive());
    EXPECT_TRUE(store->extendedMode()) << "the date search leaves the mode as it was";
}

// Each call below lacks a needed argument or passes a NaN coordinate, and none of them may load or
// replace the "IT" search.
TEST_F(SupportsSearchTest, MissingArgumentsChangeNothing) {
    host->searchByTerritoryCode("IT", "Italy");
    // Clearing the loads set up by the first call leaves only the rejected calls able to add any.
    host->loads.clear();
    host->searchByTerritoryCode("FR", std::nullopt);
    host->searchByTerritoryCode(std::nullopt, "France");
    host->searchByAgency("usgs", std::nullopt);
    host->searchByRegion(std::nullopt, "Rome");
    host->searchByRegion(location::CircularRegion{{41.9, 12.5}, 50000}, std::nullopt);
    host->searchByMapBounds(std::nullopt, location::Coordinate{1, 1}, 2.0f);
    host->searchByMapBounds(location::Coordinate{std::nan(""), 1}, location::Coordinate{1, 1},
                            2.0f);
    EXPECT_TRUE(host->loads.empty());
    EXPECT_EQ(store->search_byTerritoryCode(), "IT");
    EXPECT_EQ(store->searchDescription(), "Italy");
}

// The expected values hold only when the device zone is Rome, as the comment below says.
TEST_F(SupportsSearchTest, DatesBecomeWholeDaysInTheDeviceZone) {
    // Rome: 2023-11-14 22:13:20 UTC is 23:13:20 local.
    const core::Date day{1'700'000'000};
    const auto single = SupportsSearch::wholeDays({day, day});
    // Start and end are 86399 seconds apart, midnight to the day's last second.
    EXPECT_EQ(single.start, core::Date{1'699'916'400});  // 00:00:00 local
    EXPECT_EQ(single.end, core::Date{1'700'002'799});    // 23:59:59 local
    // A range given end first is put in order.
    const core::Date before{1'699'500'000};
    // wholeDays orders its two ends itself, so the interval built either way round is equal.
    EXPECT_EQ(SupportsSearch::wholeDays({day, before}), SupportsSearch::wholeDays({before, day}));
    // Across the change to summer time (Rome, 2023-03-26) the last second is still 23:59:59.
    const auto spring =
        SupportsSearch::wholeDays({core::Date{1'679'800'000}, core::Date{1'679'800'000}});
    // On the day the clock skips an hour the day lasts 23 hours, so the span is 82799 seconds, not
    // 86399.
    EXPECT_EQ(spring.end.secondsSince1970 - spring.start.secondsSince1970, 23 * 3600 - 1);
}

TEST_F(SupportsSearchTest, MapRectanglesTheBackendCanRead) {
    struct Case {
        location::Coordinate topLeft, bottomRight;
        location::Coordinate wantTopLeft, wantBottomRight;
    };
    const std::vector<Case> cases{
        {{50, 5}, {40, 20}, {50, 5}, {40, 20}},
        // Across the 180th meridian: the west edge stays east of the east edge.
        {{10, 170}, {-10, 190}, {10, 170}, {-10, -170}},
        {{10, 160}, {-10, -170}, {10, 160}, {-10, -170}},
        // Wider than the world: every longitude, latitudes within the poles.
        {{95, -300}, {-95, 300}, {90, -180}, {-90, 180}},
        {{85, -180}, {-85, 180}, {85, -180}, {-85, 180}},
    };
    for (const auto& c : cases) {
        const auto bounds = SupportsSearch::normalizedBounds(c.topLeft, c.bottomRight, 2.0f);
        EXPECT_EQ(bounds.topLeft, c.wantTopLeft) << c.topLeft.longitude;
        EXPECT_EQ(bounds.bottomRight, c.wantBottomRight) << c.bottomRight.longitude;
        // The magnitude passes through unchanged.
        EXPECT_EQ(bounds.magnitude, 2.0f);
    }
}

}  // namespace
}  // namespace riri
