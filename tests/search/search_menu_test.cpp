/*
 * Runs the catalogue search menu end to end over an event list whose store fetches from a local
 * backend simulator. It checks the menu's items and which images take the accent colour,
 * cancelling a search, and each search kind (territory, agency, place and date) run through its
 * picker and counted by request path. SetUp registers the search scenes, points the backend hosts
 * at the simulator, builds the store and a ShownList inside a navigation controller, and waits for
 * the first load. settle must follow every action that starts a fetch, because the store refreshes
 * asynchronously.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "lists/generic_event_list_controller.hpp"
#include "model/constants.hpp"
#include "platform/components/date_range_picker.hpp"
#include "platform/core/clock.hpp"
#include "platform/graphics/bitmap.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "search/catalog_search_menu.hpp"
#include "search/orange_accent_color.hpp"
#include "search/timeline_agency_browser_vc.hpp"
#include "search/timeline_place_search_vc.hpp"
#include "search/timeline_territory_search_vc.hpp"
#include "tests/search/search_fixture.hpp"
#include "tests/support/backend_hosts.hpp"
#include "tools/backend-sim/backend_simulator.hpp"

namespace riri {
namespace {

namespace components = platform::components;
namespace core = platform::core;
namespace ui = platform::ui;
using testing::SearchTest;

// filterEvents copies the events through unfiltered, with a missing list becoming an empty one,
// and copies ieri and past into the display flags.
class ShownList : public GenericEventListController {
  public:
    void filterEvents() override {
        quakesFiltered = quakes ? *quakes : EventList{};
        displayIeri = ieri;
        displayPast = past;
    }
};

/// A list host whose store talks to the backend stand-in on loopback.
class SearchMenuTest : public testing::WithPlaceSearch<SearchTest> {
  protected:
    void SetUp() override {
        WithPlaceSearch::SetUp();
        catalogsearch::registerScenes();
        // If the simulator cannot serve, the test stops here.
        ASSERT_TRUE(testing::serveBackendFrom(simulator));
        store = RiridodoriSingleton::create("world.json", false, "any");
        list = GenericEventListController::create<ShownList>();
        window_ = showWindow(ui::NavigationController::create(list));
        list->setEqs(store);
        // Waits for the refresh started by setEqs, so tests begin with the list loaded.
        settle();
    }
    void TearDown() override {
        // store can be null when SetUp stopped at its ASSERT.
        if (store) {
            store->setExtendedMode(true);  // no load-more on the way out
        }
        settle();
        list.reset();
        window_.reset();
        // The simulator stops only after the list and window are gone, and the backend hosts are
        // forgotten before the base teardown.
        simulator.stop();
        testing::forgetBackendHosts();
        WithPlaceSearch::TearDown();
    }
    /// Runs the main queue until it is idle with no reply awaited: a reply may start another
    /// refresh (the list loads more at its bottom), which a search made meanwhile would meet.
    void settle() {
        // The 20-second deadline bounds the wait if refreshes keep starting; the loop ends when
        // there is no store, no refresh, or the deadline has passed.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (true) {
            runUntilIdle();
            if (!store || !store->isRefreshing() || std::chrono::steady_clock::now() >= deadline) {
                break;
            }
            // Yields the thread between drains while a reply is still awaited.
            std::this_thread::yield();
        }
    }
    std::shared_ptr<QuakeActionController> openMenu() {
        catalogsearch::showSearchMenu(list);
        auto menu =
            std::dynamic_pointer_cast<QuakeActionController>(list->presentedViewController());
        EXPECT_TRUE(menu);
        return menu;
    }
    std::vector<std::string> titles(const QuakeActionController& menu) {
        std::vector<std::string> all;
        // Reads rows until item returns null; a missing title is recorded as "".
        for (std::size_t row = 0; menu.item({0, row}); ++row) {
            all.push_back(menu.item({0, row})->title.value_or(""));
        }
        return all;
    }
    std::size_t requestsTo(const std::string& method) {
        std::size_t count = 0;
        for (const auto& request : simulator.requests()) {
            // Counts requests whose path contains the text anywhere; ".json", for example, matches
            // every feed fetch.
            count += request.path.find(method) != std::string::npos ? 1u : 0u;
        }
        return count;
    }
    // Counts how many of the four location or source criteria are set; a value of 1 after each new
    // search shows that it replaced the previous one.
    int criteria() const {
        return (store->search_byCircularRegion() ? 1 : 0) +
               (store->search_byTerritoryCode() ? 1 : 0) + (store->search_byAgency() ? 1 : 0) +
               (store->search_byMapBounds() ? 1 : 0);
    }

    sim::BackendSimulator simulator;
    std::shared_ptr<RiridodoriSingleton> store;
    std::shared_ptr<ShownList> list;
};

TEST_F(SearchMenuTest, ItemsFollowTheCriteria) {
    auto menu = openMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(titles(*menu),
              (std::vector<std::string>{"by date", "by place", "by Country, State or Continent",
                                        "by data source"}));
    EXPECT_EQ(menu->headerData, "RIRIDODORI CATALOG");
    list->dismiss(false);

    list->eventTimelineInterval = core::DateInterval{catalogStartDate, core::now()};
    list->searchByDate();
    list->searchByAgency(std::string("usgs"), std::string("USGS"));
    settle();
    menu = openMenu();
    ASSERT_TRUE(menu);
    // With date and agency searches active, "Cancel last search" heads the menu, so there are 5
    // items and every other item moves down one row.
    ASSERT_EQ(titles(*menu).size(), 5u);
    EXPECT_EQ(titles(*menu).front(), "Cancel last search");
    EXPECT_TRUE(menu->item({0, 0})->destructive);
    // The active criteria's images are drawn in the accent colour, the others as they are.
    const auto isOrange = [](const components::ActionSheetItem& item) {
        if (!item.image) {
            return false;
        }
        const auto bitmap = platform::graphics::Bitmap::fromImage(*item.image);
        for (int y = 0; y < bitmap.height(); ++y) {
            for (int x = 0; x < bitmap.width(); ++x) {
                const auto pixel = bitmap.pixel(x, y);
                if (pixel[3] == 255) {
                    return pixel[0] == 255 && pixel[1] == 155 && pixel[2] == 0;
                }
            }
        }
        return false;
    };
    // Rows 1 to 4 are date, place, territory and agency; only date and agency are active, so only
    // rows 1 and 4 are orange.
    EXPECT_EQ((std::vector<bool>{isOrange(*menu->item({0, 1})), isOrange(*menu->item({0, 2})),
                                 isOrange(*menu->item({0, 3})), isOrange(*menu->item({0, 4}))}),
              (std::vector<bool>{true, false, false, true}));

    // Cancelling brings the latest events back: no criterion, the feed fetched again.
    const auto feeds = requestsTo(".json");
    menu->tapItem({0, 0});
    settle();
    EXPECT_FALSE(list->searchIsActive());
    EXPECT_FALSE(store->searchDescription());
    EXPECT_GT(requestsTo(".json"), feeds);
}

TEST_F(SearchMenuTest, EachChoiceRunsItsSearchOnTheStandIn) {
    // By territory: the picker opens over the list; Europe searches "@EU".
    auto menu = openMenu();
    ASSERT_TRUE(menu);
    // With no search active, row 2 is the territory item, and the picker comes inside a navigation
    // controller.
    menu->tapItem({0, 2});
    auto navigation =
        std::dynamic_pointer_cast<ui::NavigationController>(list->presentedViewController());
    ASSERT_TRUE(navigation);
    auto territories =
        std::dynamic_pointer_cast<TimelineTerritorySearchVC>(navigation->topViewController());
    ASSERT_TRUE(territories);
    // Row 2 of that picker is Europe, which sets the store's territory code to "@EU".
    territories->tableView->tapRow({0, 2});
    settle();
    EXPECT_EQ(store->search_byTerritoryCode(), "@EU");
    EXPECT_EQ(store->searchDescription(), "Europe");
    EXPECT_FALSE(list->presentedViewController()) << "the list closes the picker";
    EXPECT_EQ(requestsTo("eventsByTerritory/"), 1u);

    // By agency.
    openMenu()->tapItem({0, 4});
    auto browser =
        std::dynamic_pointer_cast<TimelineAgencyBrowserVC>(list->presentedViewController());
    ASSERT_TRUE(browser);
    const auto& codes = browser->agencies_names;
    browser->tableView->tapRow(
        {0,
         static_cast<std::size_t>(std::find(codes.begin(), codes.end(), "INGV") - codes.begin())});
    settle();
    EXPECT_EQ(store->search_byAgency(), "ingv");
    // The agency search replaced the territory search, so only one criterion is set.
    EXPECT_EQ(criteria(), 1);
    EXPECT_EQ(requestsTo("eventsByAgency/"), 1u);

    // By place: the device's own place searches 50 km around it.
    platform::location::Location here;
    here.coordinate = {41.9, 12.5};
    AppSingleton::shared().setGpsLocation(here);
    platform::location::Placemark placemark;
    placemark.locality = "Rome";
    AppSingleton::shared().setGpsPlacemark(placemark);
    appGroup()->set("State.units", std::string("metric"));
    // With the Cancel row present, row 2 is the place item.
    openMenu()->tapItem({0, 2});
    auto places = std::dynamic_pointer_cast<TimelinePlaceSearchVC>(list->presentedViewController());
    ASSERT_TRUE(places);
    // Row 0 is the device's own place, here with both a fix and a placemark.
    places->resultTable->tapRow({0, 0});
    settle();
    ASSERT_TRUE(store->search_byCircularRegion());
    // The radius is in metres: 50'000 m is the 50 km shown in "ROME (R:50km)" under metric units.
    EXPECT_EQ(store->search_byCircularRegion()->radius, 50'000.0);
    EXPECT_EQ(store->searchDescription(), "ROME (R:50km)");
    EXPECT_EQ(criteria(), 1);
    EXPECT_FALSE(list->presentedViewController()) << "the place search closes itself";
    EXPECT_EQ(requestsTo("eventsByRadius/"), 1u);

    // By date: the picker offers the catalogue's days up to now, none picked; a pick keeps
    // the place search and bounds it.
    openMenu()->tapItem({0, 1});
    auto dates =
        std::dynamic_pointer_cast<components::DateRangePicker>(list->presentedViewController());
    ASSERT_TRUE(dates);
    ASSERT_TRUE(dates->selectableRange);
    EXPECT_EQ(dates->selectableRange->start, catalogStartDate);
    EXPECT_FALSE(dates->initialRange);
    EXPECT_TRUE(dates->theme.accent);
    EXPECT_TRUE(dates->theme.closeImage);
    const core::Date day = core::now();
    // Picks a single day, today to today; the test then closes the picker itself before settling.
    dates->userPick(core::DateInterval{day, day});
    list->dismiss(false);
    settle();
    ASSERT_TRUE(store->search_byDate());
    EXPECT_FALSE(store->search_byCircularRegion()) << "a date search ends the place search";
    EXPECT_EQ(requestsTo("eventsOlderThan/"), 1u);
}

}  // namespace
}  // namespace riri
