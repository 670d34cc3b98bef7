// Journeys through the catalogue searches on the phone: from the Events list's magnifier and
// from the Map's, each search picked from the menu, its question answered by touch, typing
// or keys; the stand-in hears the search and its results come on show.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lists/event_cell.hpp"
#include "lists/list_cells.hpp"
#include "platform/map/map_view.hpp"
#include "tests/journeys/journey_fixture.hpp"

namespace riri {
namespace {

using testing::JourneyTest;

struct CatalogueSearch {
    const char* name;
    /// The tab the search starts from.
    const char* tab;
    /// The menu's item.
    const char* item;
    /// Answering the picker, as script steps (none: the item searches at once).
    const char* answer;
    /// A name the picker shows once it can be answered ("" when there is no picker).
    const char* ready;
    /// The request the stand-in hears: the method below the API root.
    const char* method;
    /// Whether the shared catalogue holds events that match.
    bool matches = true;
};

void PrintTo(const CatalogueSearch& search, std::ostream* out) {
    *out << search.name;
}

class SearchJourney : public JourneyTest, public ::testing::WithParamInterface<CatalogueSearch> {
  protected:
    std::size_t heard(const std::string& method) const {
        std::size_t count = 0;
        for (const auto& request : backend.requests()) {
            if (request.path.find("/quakeapi/v3/" + method + "/") == 0) {
                ++count;
            }
        }
        return count;
    }
};

TEST_P(SearchJourney, TheSearchReachesTheCatalogueAndItsResultsShow) {
    const auto& search = GetParam();
    if (std::string(search.tab) != "Events") {
        tap(search.tab);
        wait(1);
    }
    tap("search");
    ASSERT_TRUE(canSee(search.item)) << "the menu offers " << search.item;
    tap(search.item);
    wait(1);
    if (*search.ready != '\0') {
        ASSERT_TRUE(waitUntil([&] { return canSee(search.ready); }, search.ready));
    }
    if (*search.answer != '\0') {
        step(search.answer);
    }
    ASSERT_TRUE(waitUntil([&] { return heard(search.method) > 0; }, search.method));
    if (!search.matches) {
        // A list says that the search found nothing.
        if (std::string(search.tab) == "Events") {
            EXPECT_TRUE(waitUntil([&] { return !onShow<NoActivityCell>().empty(); },
                                  "the row that says nothing was found"));
            EXPECT_TRUE(onShow<EventCell>().empty());
            shot("nothing found");
        }
        return;
    }
    if (std::string(search.tab) == "Events") {
        EXPECT_TRUE(waitUntil([&] { return !onShow<EventCell>().empty(); }, "results"));
    } else {
        const auto maps = onShow<platform::map::MapView>();
        ASSERT_EQ(maps.size(), 1u);
        EXPECT_TRUE(waitUntil([&] { return !maps.front()->annotations().empty(); }, "markers"));
    }
    shot("results");
}

// The date picker answered by keys: the day before the month shown, then Done.
constexpr const char* kByDate = "key Left; key Return; tap Done";

INSTANTIATE_TEST_SUITE_P(
    Phone, SearchJourney,
    ::testing::Values(
        CatalogueSearch{"ListByDate", "Events", "by date", kByDate, "Done", "eventsOlderThan"},
        CatalogueSearch{"ListByPlace", "Events", "by place",
                        "tap enter place name; type Rome; wait 1; tap Rome", "enter place name",
                        "eventsByRadius", false},
        CatalogueSearch{"ListByTerritory", "Events", "by Country, State or Continent",
                        "tap Search country; type Japan; wait 1; tap Japan", "Search country",
                        "eventsByTerritory"},
        CatalogueSearch{"ListByAgency", "Events", "by data source", "tap EMSC", "EMSC",
                        "eventsByAgency", false},
        CatalogueSearch{"MapByDate", "Map", "by date", kByDate, "Done", "eventsOlderThan"},
        CatalogueSearch{"MapByPlace", "Map", "by place",
                        "tap enter place name; type Rome; wait 1; tap Rome", "enter place name",
                        "eventsByRadius", false},
        CatalogueSearch{"MapByTerritory", "Map", "by Country, State or Continent",
                        "tap Search country; type Japan; wait 1; tap Japan", "Search country",
                        "eventsByTerritory"},
        CatalogueSearch{"MapByAgency", "Map", "by data source", "tap EMSC", "EMSC",
                        "eventsByAgency", false},
        CatalogueSearch{"MapByRegionShown", "Map", "by region shown on map", "", "",
                        "eventsByBounds"}),
    [](const ::testing::TestParamInfo<CatalogueSearch>& each) { return each.param.name; });

}  // namespace
}  // namespace riri
