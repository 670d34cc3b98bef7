// Journeys on the phone: a tsunami bulletin's detail, and a widget's link landing on the
// event it shows.

#include <gtest/gtest.h>

#include <algorithm>

#include "app/riridodori_singleton.hpp"
#include "lists/detail/event_detail_controller.hpp"
#include "lists/tsunami_cell.hpp"
#include "lists/tsunami_detail_controller.hpp"
#include "tests/journeys/journey_fixture.hpp"
#include "widget/quakes_widget_entry_view.hpp"

namespace riri {
namespace {

using testing::JourneyTest;

class PhoneJourney : public JourneyTest {};

TEST_F(PhoneJourney, ATsunamiBulletinsDetailShowsItAndOpensItsPage) {
    step("tab 2");  // by its place in the bar, as scripts may
    ASSERT_TRUE(waitUntil([&] { return !onShow<TsunamiCell>().empty(); }, "the bulletins"));
    const auto rows = onShow<TsunamiCell>();
    const auto row = rows.front();
    ASSERT_TRUE(row->tsunami);
    clickOn(*row);
    wait(1);
    const auto detail = std::dynamic_pointer_cast<TsunamiDetailController>(visibleController());
    ASSERT_TRUE(detail) << "the bulletin's detail";
    EXPECT_EQ(detail->statement, row->tsunami);
    EXPECT_TRUE(labelOnShow(row->tsunami->location)) << "the detail names the place";
    shot("tsunami-detail");

    EXPECT_EQ(row->tsunami->link, bulletinPage(row->tsunami->eventID));
    EXPECT_EQ(browserAddressAfterTapping("webpage for event"), row->tsunami->link);
    ASSERT_TRUE(waitUntil(
        [&] {
            return !backend.requestsTo("/bulletins/" + row->tsunami->eventID + ".html").empty();
        },
        "the page asked of the stand-in"));
    tap("back");  // the browser's close button
    EXPECT_EQ(visibleController(), detail) << "the browser closed onto the detail";

    // Offline, the page is refused: the browser says so rather than stay blank.
    backend.stop();
    tap("webpage for event");
    const std::string offline =
        "There is a problem with the internet connection. Please try again later.";
    ASSERT_TRUE(waitUntil([&] { return labelOnShow(offline) != nullptr; },
                          "the browser's word that the page cannot be loaded"));
    shot("browser-offline");
    tap("back");
    EXPECT_EQ(visibleController(), detail);
}

TEST_F(PhoneJourney, AWidgetsLinkOpensTheEventsDetail) {
    // The event a widget shows is the strongest; not the list's first row.
    const auto events = RiridodoriSingleton::worldStore()->events();
    ASSERT_TRUE(events && !events->empty());
    const auto strongest =
        *std::max_element(events->begin(), events->end(),
                          [](const auto& a, const auto& b) { return a->magnitude < b->magnitude; });
    const auto link = eventLink(strongest->eventID);
    ASSERT_TRUE(link);
    step("link " + *link);
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto detail =
                std::dynamic_pointer_cast<EventDetailController>(visibleController());
            return detail && detail->event && detail->event->eventID == strongest->eventID;
        },
        "the event's detail"));
}

}  // namespace
}  // namespace riri
