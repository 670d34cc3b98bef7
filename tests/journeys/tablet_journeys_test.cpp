// Journeys on the tablet: the catalogue-search popover, the bubbles and popovers over the
// map, the tsunami detail, the events' export to other applications, and a widget's link.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "lists/event_cell.hpp"
#include "lists/tsunami_cell.hpp"
#include "maps/annotations/event_annotation.hpp"
#include "platform/components/open_in_menu.hpp"
#include "platform/components/web_browser.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/json_value.hpp"
#include "platform/location/geodesy.hpp"
#include "platform/map/annotation_view.hpp"
#include "platform/map/map_view.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/navigation_bar.hpp"
#include "platform/ui/segmented_control.hpp"
#include "platform/ui/toolbar.hpp"
#include "platform/ui/view_dump.hpp"
#include "tablet/bubbles/ipad_event_detail_bubble.hpp"
#include "tablet/bubbles/ipad_tsunami_detail_bubble.hpp"
#include "tests/journeys/journey_fixture.hpp"

namespace riri {
namespace {

namespace graphics = platform::graphics;
namespace map = platform::map;
namespace ui = platform::ui;
using platform::location::Coordinate;
using platform::location::distanceMeters;
using testing::JourneyTest;

class TabletJourney : public JourneyTest {
  protected:
    void SetUp() override {
        tablet = true;
        JourneyTest::SetUp();
        const auto maps = onShow<map::MapView>();
        ASSERT_EQ(maps.size(), 1u);
        mapView = maps.front();
    }

    /// Whether the list shows rows and every one passes `test`.
    bool listShowsOnly(const std::function<bool(const INGVEvent&)>& test) const {
        const auto rows = onShow<EventCell>();
        return !rows.empty() && std::all_of(rows.begin(), rows.end(), [&](const auto& row) {
            return row->event && test(*row->event);
        });
    }

    /// Upright, the list waits behind the toolbar's toggle: a person brings it out over the map.
    /// Whether the list is on show, also while its rows are still loading.
    bool listOnShow() {
        return !onShow<EventCell>().empty() || !onShow<TsunamiCell>().empty() ||
               canSee("country list");
    }

    void showList() {
        if (!listOnShow()) {
            tap("Toggle Sidebar");
        }
    }

    /// A tap on the map beside the floating list puts it away.
    void putListAway() {
        if (listOnShow()) {
            click(600, 900);
        }
    }

    bool requested(const std::string& prefix) const {
        const auto sent = backend.requests();
        return std::any_of(sent.begin(), sent.end(),
                           [&](const auto& request) { return request.path.starts_with(prefix); });
    }

    /// The first event row a finger can reach whose event passes `test`, and where.
    std::pair<std::shared_ptr<EventCell>, platform::graphics::Point> reachableRow(
        const std::function<bool(const INGVEvent&)>& test) const {
        for (const auto& cell : onShow<EventCell>()) {
            const auto centre = cell->convertToWindow(cell->bounds().center());
            const auto hit = window()->hitTest(centre);
            if (cell->event && test(*cell->event) && hit &&
                (hit == cell || hit->isDescendant(*cell))) {
                return {cell, centre};
            }
        }
        return {};
    }

    /// Where the marker of an event stands in the window; none when it is not on show.
    std::optional<platform::graphics::Point> markerOf(const INGVEvent& event) const {
        for (const auto& view : mapView->annotationViews()) {
            const auto shown = eventOf(view->annotation().get());
            if (shown && shown->eventID == event.eventID && !view->isHidden()) {
                return mapView->convertToWindow(view->frame().center());
            }
        }
        return std::nullopt;
    }

    /// The event marker a finger reaches nearest the map's centre, and where it stands.
    std::pair<std::shared_ptr<const INGVEvent>, graphics::Point> markerNearTheCentre() const {
        const auto centre = mapView->convertToWindow(mapView->bounds().center());
        std::pair<std::shared_ptr<const INGVEvent>, graphics::Point> nearest;
        double best = 0;
        for (const auto& view : mapView->annotationViews()) {
            const auto event = eventOf(view->annotation().get());
            const auto at = mapView->convertToWindow(view->frame().center());
            const auto hit = window()->hitTest(at);
            const double distance = std::hypot(at.x - centre.x, at.y - centre.y);
            if (event && !view->isHidden() && hit && (hit == view || hit->isDescendant(*view)) &&
                (!nearest.first || distance < best)) {
                nearest = {event, at};
                best = distance;
            }
        }
        return nearest;
    }

    std::shared_ptr<iPadEventDetailBubble> bubble() const {
        return std::dynamic_pointer_cast<iPadEventDetailBubble>(visibleController());
    }

    std::shared_ptr<map::MapView> mapView;
};

TEST_F(TabletJourney, TheSearchPopoverFindsATypedCityAndATypedCountry) {
    struct Case {
        const char* item;
        const char* typed;
        const char* picked;
        const char* request;
        Coordinate area;  // where the results are, and the map goes
        std::function<bool(const INGVEvent&)> matches;
    };
    const Coordinate messina{38.19, 15.55};
    const Case cases[] = {
        {"by place", "Messin", "Messina", "/quakeapi/v3/eventsByRadius/", messina,
         [&](const INGVEvent& event) {
             return distanceMeters(event.coordinate, messina) < 60'000;
         }},
        {"by Country, State or Continent",
         "Ital",
         "Italy",
         "/quakeapi/v3/eventsByTerritory/",
         {42.0, 12.5},
         [](const INGVEvent& event) { return event.geocode_cc.value_or("") == "IT"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        backend.clearRequests();
        tap("search");
        tap(c.item);
        // The picker's search field is being edited as it opens.
        type(c.typed);
        ASSERT_TRUE(waitUntil([&] { return canSee(c.picked); }, std::string(c.picked)));
        tap(c.picked);
        showList();
        ASSERT_TRUE(waitUntil([&] { return listShowsOnly(c.matches); }, "the list of results"));
        EXPECT_TRUE(requested(c.request));
        EXPECT_FALSE(canSee(c.typed)) << "the picker went";
        // The map shows where the results are.
        EXPECT_LT(distanceMeters(mapView->centerCoordinate(), c.area), 400'000);
        // The popover's first item brings the latest events back.
        putListAway();
        tap("search");
        tap("Cancel last search");
        showList();
        ASSERT_TRUE(waitUntil([&] { return !listShowsOnly(c.matches); }, "the latest events"));
        putListAway();
    }
}

/// Upright, the list is hidden until a person brings it out: a search started from the
/// toolbar before that shows on its button all the same.
class UprightSearchJourney : public TabletJourney {
  protected:
    /// The toolbar's search button on show, and whether it is drawn selected.
    bool searchButtonSelected() {
        for (const auto& button : onShow<ui::Button>()) {
            if (button->accessibilityLabel() == "search") {
                return button->isSelected();
            }
        }
        ADD_FAILURE() << "no search button on show";
        return false;
    }

    /// Searches by the popover's `item`, whose picker shows `ready` once it can be answered
    /// by the steps `answer`, with the list never shown before.
    void searchWithTheListHidden(const char* item, const char* ready, const char* answer) {
        ASSERT_FALSE(listOnShow()) << "upright, the list waits behind its toggle";
        backend.clearRequests();
        tap("search");
        tap(item);
        ASSERT_TRUE(waitUntil([&] { return canSee(ready); }, ready));
        step(answer);
        ASSERT_TRUE(waitUntil([&] { return requested("/quakeapi/v3/events"); }, "the search"));
        EXPECT_TRUE(searchButtonSelected());
        showList();
        EXPECT_TRUE(searchButtonSelected()) << "with the list brought out";
        shot("search-selected");
        putListAway();
        // The popover's first item ends the search, and the button says so.
        tap("search");
        tap("Cancel last search");
        EXPECT_FALSE(searchButtonSelected());
    }
};

TEST_F(UprightSearchJourney, ASearchByDateShowsOnTheSearchButton) {
    searchWithTheListHidden("by date", "Done", "key Left; key Return; tap Done");
}

TEST_F(UprightSearchJourney, ASearchByDataSourceShowsOnTheSearchButton) {
    searchWithTheListHidden("by data source", "EMSC", "tap EMSC");
}

/// A search chosen while the latest events load: the load is not doubled, the search is asked
/// for once it ends, and nothing names the search before its answer is on show.
class SearchDuringALoadJourney : public TabletJourney {
  protected:
    bool headerStartsWith(const std::string& prefix) const {
        const auto labels = onShow<ui::Label>();
        return std::any_of(labels.begin(), labels.end(), [&](const auto& label) {
            return label->text().value_or("").starts_with(prefix);
        });
    }

    bool searchButtonSelected() const {
        for (const auto& button : onShow<ui::Button>()) {
            if (button->accessibilityLabel() == "search") {
                return button->isSelected();
            }
        }
        ADD_FAILURE() << "no search button on show";
        return false;
    }

    std::size_t continentSearches() const {
        const auto sent = backend.requests();
        return static_cast<std::size_t>(
            std::count_if(sent.begin(), sent.end(), [](const auto& request) {
                return request.path.starts_with("/quakeapi/v3/eventsByTerritory/");
            }));
    }

    static bool inEurope(const INGVEvent& event) { return event.cnt.value_or("") == "|Europa"; }
};

TEST_F(SearchDuringALoadJourney, TheSearchIsAskedOnceTheLoadEndsAndShownUnderItsHeader) {
    struct Case {
        const char* name;
        std::function<void()> startLoad;
    };
    const Case cases[] = {
        {"Cancel last search, then at once a new search",
         [&] {
             tap("search");
             tap("Cancel last search");
         }},
        {"a pull, then at once a search",
         [&] {
             wait(61);  // a pull within a minute only redraws
             showList();
             const auto row = firstReachable<EventCell>();
             ASSERT_TRUE(row) << "a row to pull";
             drag(row->x, row->y, row->x, row->y + 200);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        showList();
        ASSERT_TRUE(
            waitUntil([&] { return !onShow<EventCell>().empty() && !headerStartsWith("Europe"); },
                      "the latest events"));
        putListAway();
        // The latest events and the search come when the journey lets them.
        backend.scriptFault("/world*", sim::Fault::held());
        backend.scriptFault("/quakeapi/v3/eventsByTerritory/*", sim::Fault::held());
        backend.clearRequests();
        c.startLoad();
        ASSERT_TRUE(waitUntil([&] { return requested("/world"); }, "the latest events loading"));
        putListAway();
        tap("search");
        tap("by Country, State or Continent");
        tap("Europe");
        EXPECT_EQ(continentSearches(), 0u) << "the load under way is never doubled";

        backend.releaseHeldReplies();
        ASSERT_TRUE(waitUntil([&] { return continentSearches() > 0; },
                              "Europe asked for once the load ended"));
        // Until its answer comes, the latest events are on show and nothing names Europe.
        showList();
        ASSERT_TRUE(waitUntil([&] { return !onShow<EventCell>().empty(); }, "the rows"));
        EXPECT_FALSE(listShowsOnly(inEurope));
        EXPECT_FALSE(headerStartsWith("Europe"));
        EXPECT_FALSE(searchButtonSelected());
        shot("search-asked");

        backend.releaseHeldReplies();
        ASSERT_TRUE(
            waitUntil([&] { return listShowsOnly(inEurope) && headerStartsWith("Europe\u30FB"); },
                      "Europe's events under its header"));
        EXPECT_TRUE(searchButtonSelected());
        EXPECT_EQ(continentSearches(), 1u) << "asked once";
        shot("search-shown");

        putListAway();
        tap("search");
        tap("Cancel last search");
        showList();
        ASSERT_TRUE(waitUntil([&] { return !listShowsOnly(inEurope); }, "the latest events back"));
        putListAway();
    }
}

TEST_F(TabletJourney, TheEventBubbleOpensFromARowAndAMarkerAndShowsThePastEventsNearby) {
    // An event with past events nearby in the stand-in's catalogue: of magnitude 3.5 or
    // more, within 50 km, older than three days.
    const auto catalogue = backend.catalogue();
    const double threeDaysAgo = platform::core::now().secondsSince1970 - 3 * 86'400;
    const auto hasHistory = [&](const INGVEvent& shown) {
        return std::any_of(catalogue.events().begin(), catalogue.events().end(),
                           [&](const sim::CatalogueEvent& past) {
                               return past.magnitude >= 3.5 && past.time < threeDaysAgo &&
                                      distanceMeters(shown.coordinate,
                                                     {past.latitude, past.longitude}) < 50'000;
                           });
    };
    // As a person would, wait for such a row to be there and uncovered.
    showList();
    ASSERT_TRUE(waitUntil([&] { return reachableRow(hasHistory).first != nullptr; },
                          "an event row with a history on show"));
    const auto [row, at] = reachableRow(hasHistory);
    ASSERT_TRUE(row);
    const auto event = row->event;
    click(at.x, at.y);
    wait(1);
    ASSERT_TRUE(bubble()) << "the row opened the bubble";
    EXPECT_EQ(bubble()->event, event);
    shot("bubble");

    // Escape closes it; a tap on the event's marker opens it again.
    key("Escape");
    EXPECT_FALSE(bubble());
    const auto marker = markerOf(*event);
    ASSERT_TRUE(marker);
    click(marker->x, marker->y);
    wait(1);
    ASSERT_TRUE(bubble()) << "the marker opened the bubble";
    EXPECT_EQ(bubble()->event, event);

    // The past events nearby: asked of the backend, drawn on the map, the bubble gone.
    backend.clearRequests();
    const auto markers = mapView->annotations().size();
    tap("show past events nearby");
    ASSERT_TRUE(waitUntil([&] { return requested("/quakeapi/v3/eventsByRadius/"); },
                          "the request for past events"));
    ASSERT_TRUE(waitUntil([&] { return mapView->annotations().size() > markers; },
                          "the past events on the map"));
    EXPECT_FALSE(bubble());
}

TEST_F(TabletJourney, TheToolbarReachesTheTopEdgeLevelWithTheListsBar) {
    const auto inWindow = [](const ui::View& view) { return view.convert(view.bounds(), nullptr); };
    // Upright with the list floating over the map, then on its side with the list beside it.
    for (const char* how : {"tap Toggle Sidebar", "rotate right"}) {
        SCOPED_TRACE(how);
        step(how);
        ASSERT_TRUE(waitUntil([&] { return !onShow<EventCell>().empty(); }, "the list's rows"));
        const auto toolbars = onShow<ui::Toolbar>();
        const auto navigationBars = onShow<ui::NavigationBar>();
        ASSERT_EQ(toolbars.size(), 1u);
        ASSERT_EQ(navigationBars.size(), 1u);
        auto& toolbar = *toolbars.front();
        const auto& listBar = *navigationBars.front();

        // The toolbar's red runs up to the window's top edge: no map shows above it.
        const auto dump = platform::core::JsonValue::parse(ui::ViewDump::json(toolbar));
        ASSERT_TRUE(dump && (*dump)["opaqueFrame"]);
        const auto painted = (*dump)["opaqueFrame"]->elements();
        ASSERT_EQ(painted.size(), 4u);
        EXPECT_EQ(painted[1].asDouble(), 0.0) << "painted from the top";
        EXPECT_EQ(painted[1].asDouble().value_or(-1) + painted[3].asDouble().value_or(-1),
                  inWindow(toolbar).maxY());

        // The two panes' bars, and the segmented controls in them, line up.
        EXPECT_EQ(inWindow(toolbar).minY(), inWindow(listBar).minY());
        EXPECT_EQ(inWindow(toolbar).maxY(), inWindow(listBar).maxY());
        std::vector<double> middles;
        for (const auto& control : onShow<ui::SegmentedControl>()) {
            middles.push_back(inWindow(*control).midY());
        }
        ASSERT_EQ(middles.size(), 2u) << "the magnitude filter and the list's switch";
        EXPECT_EQ(middles[0], middles[1]);
    }
    shot("toolbar-landscape");
}

TEST_F(TabletJourney, AMarkerWhoseBubbleATurnClosedOpensItAgain) {
    const auto [event, at] = markerNearTheCentre();
    ASSERT_TRUE(event) << "a marker a finger reaches";
    click(at.x, at.y);
    wait(1);
    ASSERT_TRUE(bubble()) << "the marker opened the bubble";

    step("rotate right");
    EXPECT_FALSE(bubble()) << "the turn closed the bubble";
    const auto turned = markerOf(*event);
    ASSERT_TRUE(turned) << "the marker is still on show";
    ASSERT_TRUE(mapView->convert(mapView->bounds(), nullptr).contains(*turned));
    click(turned->x, turned->y);
    wait(1);
    ASSERT_TRUE(bubble()) << "the same marker opened the bubble again";
    EXPECT_EQ(bubble()->event, event);
}

TEST_F(TabletJourney, TheSettingsAndInformationPopoversCloseOnEscapeAndOnATapOutside) {
    // Outside the popovers, on a marker a finger can reach.
    std::vector<platform::graphics::Point> markers;
    for (const auto& view : mapView->annotationViews()) {
        const auto centre = mapView->convertToWindow(view->frame().center());
        const auto hit = window()->hitTest(centre);
        if (eventOf(view->annotation().get()) && hit && (hit == view || hit->isDescendant(*view))) {
            markers.push_back(centre);
        }
    }
    const auto markerBeside = [&](const platform::ui::View& popover) {
        const auto covered = popover.convert(popover.bounds(), nullptr);
        const auto found = std::find_if(markers.begin(), markers.end(),
                                        [&](const auto& at) { return !covered.contains(at); });
        return found == markers.end() ? std::nullopt : std::optional(*found);
    };
    for (const auto& [button, screen] : {std::pair{"Settings", "iPadSettings"},
                                         std::pair{"about this app", "iPadInfoViewController"}}) {
        SCOPED_TRACE(button);
        const auto shown = [&, screen = std::string(screen)] {
            const auto top = visibleController();
            return top && top->className() == screen;
        };
        tap(button);
        ASSERT_TRUE(shown());
        key("Escape");
        EXPECT_FALSE(shown());
        tap(button);
        ASSERT_TRUE(shown());
        // The tap that closes the popover goes no further: the marker under it opens nothing.
        const auto outside = markerBeside(*visibleController()->view());
        ASSERT_TRUE(outside) << "a marker beside the popover";
        click(outside->x, outside->y);
        EXPECT_FALSE(shown());
        EXPECT_FALSE(bubble());
    }
}

TEST_F(TabletJourney, TheTerritoryPickersLeaveByTheirCancelButtons) {
    showList();
    ASSERT_TRUE(waitUntil([&] { return canSee("country list"); }, "the list's filter button"));
    tap("country list");
    ASSERT_TRUE(canSee("Search country")) << "the filter picker is on show";
    // The list keeps the popover up after a choice; Cancel still closes it.
    tap("Cancel");
    EXPECT_FALSE(canSee("Search country"));

    putListAway();
    tap("search");
    tap("by Country, State or Continent");
    ASSERT_TRUE(canSee("Search country")) << "the catalogue's territory picker is on show";
    tap("Cancel");
    EXPECT_FALSE(canSee("Search country"));
    EXPECT_FALSE(visibleController()->presentingViewController()) << "nothing left in front";
}

TEST_F(TabletJourney, ATsunamiRowOpensItsBubbleWhoseButtonOpensTheBulletinsPage) {
    showList();
    tap("tsunamis");
    ASSERT_TRUE(waitUntil([&] { return !onShow<TsunamiCell>().empty(); }, "the bulletins"));
    std::shared_ptr<TsunamiCell> row;
    for (const auto& cell : onShow<TsunamiCell>()) {
        if (cell->tsunami) {
            row = cell;
            break;
        }
    }
    ASSERT_TRUE(row) << "a bulletin's row on show";
    clickOn(*row);
    wait(1);
    const auto tsunamiBubble =
        std::dynamic_pointer_cast<iPadTsunamiDetailBubble>(visibleController());
    ASSERT_TRUE(tsunamiBubble) << "the bulletin's bubble";
    EXPECT_EQ(tsunamiBubble->event, row->tsunami);
    EXPECT_TRUE(labelOnShow(row->tsunami->location)) << "the bubble names the place";
    shot("tsunami-bubble");

    EXPECT_EQ(browserAddressAfterTapping("webpage for event"), row->tsunami->link);
    EXPECT_FALSE(std::dynamic_pointer_cast<iPadTsunamiDetailBubble>(visibleController()));
    tap("back");  // the browser's close button
    EXPECT_FALSE(std::dynamic_pointer_cast<platform::components::WebBrowser>(visibleController()));
}

TEST_F(TabletJourney, TheExportOffersTheEventsToAnotherApplicationOrIsCancelled) {
    const auto menuOnShow = [&] {
        return std::dynamic_pointer_cast<platform::components::OpenInMenuController>(
            visibleController());
    };

    tap("export event list to third party apps");
    ASSERT_TRUE(menuOnShow()) << "the open-in menu";
    EXPECT_TRUE(labelOnShow("quake_events.kml")) << "the menu names the file";
    shot("open-in-menu");
    tap("Cancel");
    EXPECT_FALSE(menuOnShow());
    EXPECT_TRUE(opener->handed().empty());

    tap("export event list to third party apps");
    ASSERT_TRUE(menuOnShow());
    key("Escape");
    EXPECT_FALSE(menuOnShow()) << "Escape closes it";

    tap("export event list to third party apps");
    tap("Open");
    EXPECT_FALSE(menuOnShow());
    ASSERT_TRUE(waitUntil([&] { return opener->handed().size() == 1; }, "the file handed over"));
    const std::string file = opener->handed().front();
    EXPECT_EQ(std::filesystem::path(file).filename(), "quake_events.kml");
    EXPECT_TRUE(std::filesystem::exists(file)) << "the file handed over";
    wait(1);
    EXPECT_FALSE(
        labelOnShow("No installed app can open the KML file. It was written to " + file + "."));

    // No application on the desktop takes the file: the person learns it, and where it is.
    opener->setOutcome(testing::StandInOpener::Outcome::fails);
    tap("export event list to third party apps");
    tap("Open");
    ASSERT_TRUE(waitUntil(
        [&] {
            return labelOnShow("No installed app can open the KML file. It was written to " + file +
                               ".") != nullptr;
        },
        "the failure told"));
    EXPECT_EQ(opener->handed().size(), 2u);
}

}  // namespace
}  // namespace riri
