// Journeys through the catalogue searches on the phone: from the Events list's magnifier and
// from the Map's, each search picked from the menu, its question answered by touch, typing
// or keys; the stand-in hears the search and its results come on show.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "lists/event_cell.hpp"
#include "lists/list_cells.hpp"
#include "maps/annotations/event_annotation.hpp"
#include "platform/components/banner_view.hpp"
#include "platform/map/map_view.hpp"
#include "platform/ui/label.hpp"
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

/// A search chosen on the map while the list fetches its feed: the fetch is not doubled, the
/// search is asked for once it ends, and nothing names the search before its answer is on show.
class SearchDuringAPullJourney : public JourneyTest {
  protected:
    std::size_t territorySearches() const {
        const auto sent = backend.requests();
        return static_cast<std::size_t>(
            std::count_if(sent.begin(), sent.end(), [](const auto& request) {
                return request.path.starts_with("/quakeapi/v3/eventsByTerritory/");
            }));
    }

    /// Whether a text on show names the search ("ASIA・…", in any case).
    bool namesAsia() const {
        const auto labels = onShow<platform::ui::Label>();
        return std::any_of(labels.begin(), labels.end(), [](const auto& label) {
            std::string text = label->text().value_or("");
            std::transform(text.begin(), text.end(), text.begin(),
                           [](unsigned char c) { return std::toupper(c); });
            return text.starts_with("ASIA\u30FB");
        });
    }

    static bool inAsia(const INGVEvent& event) { return event.cnt.value_or("") == "|Asia"; }

    bool markersOnlyInAsia() const {
        const auto maps = onShow<platform::map::MapView>();
        if (maps.size() != 1) {
            return false;
        }
        std::size_t events = 0;
        for (const auto& annotation : maps.front()->annotations()) {
            if (const auto event = eventOf(annotation.get())) {
                ++events;
                if (!inAsia(*event)) {
                    return false;
                }
            }
        }
        return events > 0;
    }

    bool rowsOnlyInAsia() const {
        const auto rows = onShow<EventCell>();
        return !rows.empty() && std::all_of(rows.begin(), rows.end(), [](const auto& row) {
            return row->event && inAsia(*row->event);
        });
    }
};

TEST_F(SearchDuringAPullJourney, TheMapsSearchIsAskedOnceThePullEndsAndShownUnderItsHeader) {
    struct Case {
        const char* name;
        bool searchFails;
    };
    const Case cases[] = {{"its answer comes", false}, {"its reply fails", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tap("Events");
        ASSERT_TRUE(waitUntil([&] { return firstReachable<EventCell>().has_value(); }, "a row"));
        const auto row = *firstReachable<EventCell>();
        wait(61);  // a pull within a minute only redraws
        // The feed and the search come when the journey lets them.
        backend.scriptFault("/world*", sim::Fault::held());
        backend.scriptFault(
            "/quakeapi/v3/eventsByTerritory/*",
            c.searchFails ? sim::Fault::withStatus(503, "busy") : sim::Fault::held());
        backend.clearRequests();
        drag(row.x, row.y, row.x, row.y + 200);
        ASSERT_TRUE(waitUntil(
            [&] {
                const auto sent = backend.requests();
                return std::any_of(sent.begin(), sent.end(), [](const auto& request) {
                    return request.path.starts_with("/world");
                });
            },
            "the feed loading"));

        tap("Map");
        tap("search");
        tap("by Country, State or Continent");
        ASSERT_TRUE(waitUntil([&] { return canSee("Asia"); }, "the continents"));
        tap("Asia");
        EXPECT_EQ(territorySearches(), 0u) << "the fetch under way is never doubled";
        EXPECT_FALSE(namesAsia()) << "the search is not on show yet";

        backend.releaseHeldReplies();
        ASSERT_TRUE(waitUntil([&] { return territorySearches() > 0; },
                              "Asia asked for once the pull ended"))
            << storesState();
        if (c.searchFails) {
            EXPECT_TRUE(
                waitUntil([&] { return !onShow<platform::components::BannerView>().empty(); },
                          "the failure told"));
            EXPECT_FALSE(markersOnlyInAsia());
            EXPECT_FALSE(namesAsia());
            shot("search-failed");
        } else {
            // Until its answer comes, the world's events are on show and nothing names Asia.
            EXPECT_FALSE(markersOnlyInAsia());
            EXPECT_FALSE(namesAsia());
            shot("search-asked");
            tap("Events");
            EXPECT_FALSE(namesAsia());
            tap("Map");

            backend.releaseHeldReplies();
            ASSERT_TRUE(waitUntil([&] { return markersOnlyInAsia() && namesAsia(); },
                                  "Asia's events on the map under its header"))
                << storesState();
            shot("search-shown");
            tap("Events");
            EXPECT_TRUE(waitUntil([&] { return rowsOnlyInAsia() && namesAsia(); },
                                  "Asia's events in the list under its header"));
            tap("Map");
        }
        EXPECT_EQ(territorySearches(), 1u) << "asked once";

        backend.clearFaults();
        wait(6);  // the banner goes
        tap("search");
        tap("Cancel last search");
        ASSERT_TRUE(waitUntil([&] { return !namesAsia() && !markersOnlyInAsia(); },
                              "the latest events again"));
    }
}

}  // namespace
}  // namespace riri
