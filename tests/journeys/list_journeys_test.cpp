// Journeys through the event lists: the territory filter picked by typing, and an event's
// detail with its fact pages and pull panel.

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

#include "app/riridodori_singleton.hpp"
#include "lists/detail/event_detail_controller.hpp"
#include "lists/event_cell.hpp"
#include "lists/list_defaults.hpp"
#include "lists/tsunami_cell.hpp"
#include "platform/components/banner_view.hpp"
#include "platform/components/pull_panel.hpp"
#include "platform/core/user_defaults.hpp"
#include "platform/location/geocoder.hpp"
#include "platform/ui/clipboard.hpp"
#include "platform/ui/network_activity_bar.hpp"
#include "platform/ui/page_control.hpp"
#include "platform/ui/refresh_control.hpp"
#include "platform/ui/renderer.hpp"
#include "tests/journeys/journey_fixture.hpp"
#include "widget/quakes_widget_entry_view.hpp"

namespace riri {
namespace {

namespace ui = platform::ui;
using testing::JourneyTest;

class ListJourney : public JourneyTest {
  protected:
    std::optional<std::string> filterName() const {
        return listDefaults()->string("Settings.map.worldlistcountry_long");
    }

    std::optional<platform::graphics::Point> firstRow() const {
        return firstReachable<EventCell>();
    }
};

TEST_F(ListJourney, TheFilterFindsATypedCountryAndEscapeLeavesItAsItWas) {
    // The filter button comes back once the list's first fetches are in.
    ASSERT_TRUE(waitUntil([&] { return canSee("country list"); }, "the list's filter button"));
    tap("country list");
    ASSERT_TRUE(canSee("Search country")) << "the territory picker is on show";
    tap("Search country");
    type("Jap");
    ASSERT_TRUE(waitUntil([&] { return canSee("Japan"); }, "Japan among the matches"));
    tap("Japan");
    EXPECT_EQ(filterName(), "Japan");
    EXPECT_FALSE(canSee("Search country")) << "the picker went";

    // Opened again and left with Escape: the filter stays.
    ASSERT_TRUE(waitUntil([&] { return canSee("country list"); }, "the list's filter button"));
    tap("country list");
    ASSERT_TRUE(canSee("Search country"));
    // One Escape, though the picker starts with its search field taking the keys.
    key("Escape");
    EXPECT_FALSE(canSee("Search country"));
    EXPECT_EQ(filterName(), "Japan");
}

TEST_F(ListJourney, EscapeLeavesThePlaceSearchWhileItsFieldIsEdited) {
    ASSERT_TRUE(waitUntil([&] { return canSee("search"); }, "the list's search button"));
    tap("search");
    ASSERT_TRUE(canSee("by place"));
    tap("by place");
    ASSERT_TRUE(waitUntil([&] { return canSee("enter place name"); }, "the place search"));
    tap("enter place name");
    type("Ro");
    key("Escape");
    EXPECT_FALSE(canSee("enter place name")) << "the place search went";
    EXPECT_FALSE(canSee("by place")) << "and the menu did not come back";
    EXPECT_TRUE(canSee("country list")) << "the list is on show";
}

TEST_F(ListJourney, APullRefreshesTheListAndItSpringsBackWhenLoaded) {
    ASSERT_TRUE(waitUntil([&] { return firstRow().has_value(); }, "an event row"));
    const auto feedRequests = [&] {
        const auto all = backend.requests();
        return std::count_if(all.begin(), all.end(), [](const auto& request) {
            return request.path.rfind(sim::BackendSimulator::kApiRoot, 0) != 0;
        });
    };
    // A minute on, the list is no longer fresh: a pull fetches it again.
    wait(61);
    const auto row = firstRow();
    ASSERT_TRUE(row);
    const auto before = feedRequests();
    drag(row->x, row->y, row->x, row->y + 200);
    EXPECT_TRUE(waitUntil([&] { return feedRequests() > before; }, "the feed asked again"));
    EXPECT_TRUE(waitUntil([&] { return onShow<ui::RefreshControl>().empty(); },
                          "the spinner gone once loaded"));
    step("wait 1");
    const auto after = firstRow();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->y, row->y) << "the list rests at the top again";
}

TEST_F(ListJourney, EveryPullEndsItsSpinnerAndTellsAFailureAlsoMomentsAfterOne) {
    const auto lists = pullableLists();
    // What the person reads when the connection drops mid-reply.
    const std::string failure = "The network connection was lost.";
    for (const auto& list : lists) {
        SCOPED_TRACE(list.tab);
        step(std::string("tab ") + list.tab);
        ASSERT_TRUE(waitUntil([&] { return list.firstRow().has_value(); }, "a row"));
        const auto row = list.firstRow();
        const std::string feed = std::string(list.feed).substr(0, std::strlen(list.feed) - 1);
        const auto feedRequests = [&] {
            const auto all = backend.requests();
            return std::count_if(all.begin(), all.end(), [&](const auto& request) {
                return request.path.rfind(feed, 0) == 0;
            });
        };
        // A minute on the list is stale; from now on the backend cannot be reached.
        wait(61);
        backend.scriptFault(list.feed, sim::Fault::drop(), 3);
        // The first pull fails; the second comes moments after that failure, the third later.
        for (const double pause : {0.0, 2.0, 30.0}) {
            wait(pause);
            const auto before = feedRequests();
            drag(row->x, row->y, row->x, row->y + 200);
            EXPECT_TRUE(waitUntil([&] { return feedRequests() > before; }, "the feed asked"))
                << "pull after " << pause << " s";
            EXPECT_TRUE(
                waitUntil([&] { return onShow<ui::RefreshControl>().empty(); }, "the spinner gone"))
                << "pull after " << pause << " s";
            EXPECT_TRUE(
                waitUntil([&] { return labelOnShow(failure) != nullptr; }, "the failure told"))
                << "pull after " << pause << " s";
        }
        wait(6);  // the last banner goes
    }
}

TEST_F(ListJourney, TheStatusAreaShowsNetworkActivityWhileTheListLoads) {
    ASSERT_TRUE(waitUntil([&] { return firstRow().has_value(); }, "an event row"));
    ASSERT_TRUE(waitUntil([&] { return onShow<ui::NetworkActivityBar>().empty(); },
                          "nothing loading at rest"));
    // The status area's strip, as the window draws it.
    const auto strip = [&] {
        std::vector<std::uint8_t> pixels;
        const auto frame = ui::Renderer::render(*window());
        if (!frame) {
            return pixels;
        }
        const auto bar =
            ui::NetworkActivityBar::frameIn(window()->bounds(), window()->safeAreaInsets().top);
        cairo_surface_t* surface = frame->surface();
        cairo_surface_flush(surface);
        const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
        const auto row = static_cast<std::size_t>(bar.midY() * frame->scale());
        const unsigned char* data = cairo_image_surface_get_data(surface) + row * stride;
        pixels.assign(data, data + stride);
        return pixels;
    };
    const auto atRest = strip();

    // A minute on, a pull fetches the list again, over a slow network.
    wait(61);
    backend.scriptFault("/world*", sim::Fault::slow(0.8));
    const auto row = firstRow();
    ASSERT_TRUE(row);
    drag(row->x, row->y, row->x, row->y + 200);
    ASSERT_TRUE(waitUntil([&] { return !onShow<ui::NetworkActivityBar>().empty(); },
                          "the activity indicator while the list loads"));
    EXPECT_NE(strip(), atRest) << "the indicator is drawn in the status area";
    shot("network-activity");
    ASSERT_TRUE(waitUntil([&] { return onShow<ui::NetworkActivityBar>().empty(); },
                          "the indicator gone once loaded"));
    EXPECT_EQ(strip(), atRest);
}

TEST_F(ListJourney, TheDetailTurnsItsFactPagesByDragAndDotsAndMovesItsPanel) {
    const auto row = firstRow();
    ASSERT_TRUE(row) << "an event row on show";
    click(row->x, row->y);
    wait(1);  // the panel slides open shortly after the screen appears

    const auto dots = onShow<ui::PageControl>();
    ASSERT_EQ(dots.size(), 1u) << "the fact pages are on show";
    const auto panels = onShow<platform::components::PullPanel>();
    ASSERT_EQ(panels.size(), 1u);
    auto panel = panels.front();
    EXPECT_TRUE(panel->isOpened());
    auto pageControl = dots.front();
    EXPECT_EQ(pageControl->currentPage, 0);

    // A horizontal drag over the page turns it; past the last page comes the first.
    const auto pages =
        pageControl->superview()->convert(pageControl->superview()->bounds(), nullptr);
    const double y = pages.minY() + 40;
    drag(pages.minX() + pages.width() * 0.8, y, pages.minX() + pages.width() * 0.2, y);
    EXPECT_EQ(pageControl->currentPage, 1);
    drag(pages.minX() + pages.width() * 0.8, y, pages.minX() + pages.width() * 0.2, y);
    EXPECT_EQ(pageControl->currentPage, 0) << "the pages wrap around";
    // A short or vertical drag leaves the page.
    drag(pages.midX(), y, pages.midX() - 10, y);
    EXPECT_EQ(pageControl->currentPage, 0);
    // The whole panel is its handle: dragged up over the pages, it closes; a tap on what
    // shows of it opens it again.
    drag(pages.midX(), y + 20, pages.midX(), y - 100);
    wait(0.5);
    EXPECT_FALSE(panel->isOpened()) << "the vertical drag moved the panel";
    EXPECT_EQ(pageControl->currentPage, 0);
    const auto edge = panel->convertToWindow({panel->bounds().midX(), panel->bounds().maxY() - 8});
    click(edge.x, edge.y);
    wait(0.5);
    ASSERT_TRUE(panel->isOpened());

    // A tap beside the current dot turns to that side.
    const auto after = pageControl->convertToWindow(pageControl->dotCenter(1));
    click(after.x, after.y);
    EXPECT_EQ(pageControl->currentPage, 1);
    const auto before = pageControl->convertToWindow(pageControl->dotCenter(0));
    click(before.x, before.y);
    EXPECT_EQ(pageControl->currentPage, 0);

    // The panel's handle shows below what the panel holds: a tap there closes it, a drag
    // down opens it.
    double held = 0;
    for (const auto& part : panel->subviews()) {
        if (part != panel->handleView() && part->isUserInteractionEnabled()) {
            held = std::max(held, part->frame().maxY());
        }
    }
    const auto strip =
        panel->convertToWindow({panel->bounds().midX(), (held + panel->bounds().maxY()) / 2});
    click(strip.x, strip.y);
    wait(0.5);
    EXPECT_FALSE(panel->isOpened());
    const auto closed =
        panel->convertToWindow({panel->bounds().midX(), panel->bounds().maxY() - 8});
    drag(closed.x, closed.y, closed.x, closed.y + 150);
    wait(0.5);
    EXPECT_TRUE(panel->isOpened());
    shot("detail");
    // Dragged up by its handle, the panel closes: the finger lifts where it last moved, still
    // going up.
    const auto handle =
        panel->convertToWindow({panel->bounds().midX(), panel->bounds().maxY() - 8});
    drag(handle.x, handle.y, handle.x, handle.y - 120);
    wait(0.5);
    EXPECT_FALSE(panel->isOpened());
}

TEST_F(ListJourney, AListThatShrinksWhileScrolledDownStillShowsItsRows) {
    ASSERT_TRUE(waitUntil([&] { return firstRow().has_value(); }, "an event row"));
    const auto row = firstRow();
    ASSERT_TRUE(row);
    step("wheel " + std::to_string(row->x) + " " + std::to_string(row->y) + " 60");
    ASSERT_TRUE(waitUntil([&] { return canSee("country list"); }, "the list's filter button"));
    tap("country list");
    tap("Search country");
    type("Italy");
    ASSERT_TRUE(waitUntil([&] { return canSee("Italy"); }, "Italy among the matches"));
    tap("Italy");
    ASSERT_EQ(filterName(), "Italy");
    EXPECT_TRUE(firstRow()) << "Italy's events on show, not the grey past the list's end";
    shot("italy");
}

TEST_F(ListJourney, ThePickersLeaveByTheirCancelButtons) {
    ASSERT_TRUE(waitUntil([&] { return canSee("country list"); }, "the list's filter button"));
    const auto filter = filterName();
    tap("country list");
    ASSERT_TRUE(canSee("Search country")) << "the filter picker is on show";
    tap("Cancel");
    EXPECT_FALSE(canSee("Search country")) << "the filter picker went";
    EXPECT_EQ(filterName(), filter) << "and the filter stayed";

    tap("search");
    tap("by Country, State or Continent");
    ASSERT_TRUE(canSee("Search country")) << "the catalogue's territory picker is on show";
    tap("Cancel");
    EXPECT_FALSE(canSee("Search country")) << "the territory picker went";
    EXPECT_TRUE(canSee("country list")) << "the list is on show";
}

TEST_F(ListJourney, TheDetailSharesByCopyAndLooksUpNearbyHistory) {
    ui::Clipboard::setShared(nullptr);
    const auto row = firstRow();
    ASSERT_TRUE(row) << "an event row on show";
    click(row->x, row->y);
    wait(1);

    // Share, then Copy: the clipboard holds the event's text and its address.
    tap("share event details");
    ASSERT_TRUE(canSee("Copy")) << "the share sheet is on show";
    tap("Copy");
    wait(0.5);
    EXPECT_FALSE(canSee("Copy")) << "the sheet went";
    const auto copied = ui::Clipboard::shared().text();
    ASSERT_TRUE(copied);
    EXPECT_NE(copied->find("http"), std::string::npos) << *copied;

    // The history of the place: the stand-in is asked for the events around it.
    backend.clearRequests();
    tap("show past events nearby");
    EXPECT_TRUE(waitUntil(
        [&] {
            for (const auto& request : backend.requests()) {
                if (request.path.find("/quakeapi/v3/eventsByRadius/") == 0) {
                    return true;
                }
            }
            return false;
        },
        "the nearby history request"));
    wait(1);
    shot("history");
    ui::Clipboard::setShared(nullptr);
}

TEST_F(ListJourney, AnEventWithoutACountrySharesASentenceWithoutAGap) {
    // An event out at sea: no country holds it, so its detail has no locality to name.
    const auto events = RiridodoriSingleton::worldStore()->events();
    ASSERT_TRUE(events);
    const auto atSea = std::find_if(events->begin(), events->end(), [](const auto& event) {
        platform::location::Location where;
        where.coordinate = event->coordinate;
        return (!event->geocode || event->geocode->empty()) &&
               platform::location::Geocoder::placemarksAt(where).empty();
    });
    ASSERT_NE(atSea, events->end()) << "an event at sea in the list";
    const auto link = eventLink((*atSea)->eventID);
    ASSERT_TRUE(link);
    ui::Clipboard::setShared(nullptr);
    step("link " + *link);
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto detail =
                std::dynamic_pointer_cast<EventDetailController>(visibleController());
            return detail && detail->event && detail->event->eventID == (*atSea)->eventID;
        },
        "the event's detail"));
    wait(1);

    tap("share event details");
    tap("Copy");
    wait(0.5);
    const auto copied = ui::Clipboard::shared().text();
    ASSERT_TRUE(copied);
    const std::string place = (*atSea)->distretto.str();
    EXPECT_NE(copied->find("earthquake has hit (" + place + ")"), std::string::npos) << *copied;
    EXPECT_EQ(copied->find("has hit  "), std::string::npos) << *copied;
    ui::Clipboard::setShared(nullptr);
}

}  // namespace
}  // namespace riri
