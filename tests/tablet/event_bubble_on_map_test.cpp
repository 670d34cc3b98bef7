// The event bubble over the real detail map: what it asks of the map reaches it.
#include <gtest/gtest.h>

#include "lists/detail/event_detail_registration.hpp"
#include "platform/core/json_value.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/ui/activity_view_controller.hpp"
#include "platform/ui/popover_presentation_controller.hpp"
#include "tablet/bubbles/ipad_event_detail_bubble.hpp"
#include "tablet/bubbles/tablet_bubble_scenes.hpp"
#include "tests/tablet/bubbles/held_outlet.hpp"
#include "tests/tablet/detail_fixture.hpp"

namespace riri::testing {
namespace {

namespace core = platform::core;
namespace ui = platform::ui;

class EventBubbleOnMapTest : public TabletDetailTest {
  protected:
    // The bubble opens only on the tablet idiom, so it is set before anything is shown.
    void SetUp() override {
        TabletDetailTest::SetUp();
        auto settings = core::PlatformSettings::current();
        settings.idiom = core::DeviceIdiom::tablet;
        core::PlatformSettings::set(settings);
        registerEventDetailScreens();
        registerTabletBubbleScenes();
        // The history annotations are shared between bubbles, so they are cleared both before and
        // after each test.
        iPadEventDetailBubble::historyAnnotations().reset();
    }
    void TearDown() override {
        iPadEventDetailBubble::historyAnnotations().reset();
        TabletDetailTest::TearDown();
    }
};

TEST_F(EventBubbleOnMapTest, SharingAndHistoryWorkOnTheDetailMap) {
    feed = {{"a", kToday, 4.2}};
    auto screen = showDetail(filledStore());
    const auto annotation = screen->eventAnnotations().front();
    auto& shownMap = *screen->mapView;
    // Selecting the marker presents the bubble as a popover from the detail screen, wrapped in a
    // navigation controller.
    shownMap.selectAnnotation(annotation, false);
    auto navigation =
        std::dynamic_pointer_cast<ui::NavigationController>(screen->presentedViewController());
    ASSERT_TRUE(navigation);
    auto bubble = std::dynamic_pointer_cast<iPadEventDetailBubble>(navigation->topViewController());
    ASSERT_TRUE(bubble);
    EXPECT_EQ(bubble->event, annotation->record());
    // The marker view is kept to check that the share sheet later points at the same place.
    const auto marker = navigation->popoverPresentationController()->sourceView();

    // Sharing deselects the marker, which closes the bubble, and the map presents the sheet.
    held(bubble->shareBarBtn).tap();
    auto sheet =
        std::dynamic_pointer_cast<ui::ActivityViewController>(screen->presentedViewController());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->popoverPresentationController()->sourceView(), marker);
    EXPECT_TRUE(shownMap.selectedAnnotations().empty());
    // Completing with no activity dismisses the sheet, leaving nothing presented.
    sheet->userComplete(std::nullopt);
    EXPECT_FALSE(screen->presentedViewController());

    // The history goes onto the detail's own map.
    auto past = INGVEvent::fromDict(*core::JsonValue::parse(
        R"({"e_id":"old","agency":"ingv","p":"Place","lat":42.5,"lon":13.2,"ma":3.9,)"
        R"("ot_epoch":1500000000})"));
    ASSERT_TRUE(past);
    BackendResponse found;
    found.events = std::vector<std::shared_ptr<const INGVEvent>>{past};
    // With one past event found, exactly one annotation is added to the detail's map, and the map
    // centres on the bubble's own event, not on the past one.
    const auto before = shownMap.annotations().size();
    bubble->showHistoryOnMap(found);
    EXPECT_EQ(shownMap.annotations().size(), before + 1);
    EXPECT_NEAR(shownMap.region().center.latitude, bubble->event->coordinate.latitude, 1e-6);
}

TEST_F(EventBubbleOnMapTest, TheListFloatingOverTheMapClosesTheBubble) {
    feed = {{"a", kToday, 4.2}};
    auto screen = showDetail(filledStore());
    // The list is hidden first, so selecting opens a bubble over the whole map.
    split_->setPreferredDisplayMode(ui::SplitDisplayMode::secondaryOnly);
    screen->mapView->selectAnnotation(screen->eventAnnotations().front(), false);
    ASSERT_TRUE(screen->presentedViewController());

    // Floating the list over the map both deselects the marker and dismisses the bubble.
    split_->setPreferredDisplayMode(ui::SplitDisplayMode::oneOverSecondary);
    EXPECT_TRUE(screen->mapView->selectedAnnotations().empty());
    EXPECT_FALSE(screen->presentedViewController());

    // Beside the map the list covers nothing: the bubble stays.
    split_->setPreferredDisplayMode(ui::SplitDisplayMode::secondaryOnly);
    screen->mapView->selectAnnotation(screen->eventAnnotations().front(), false);
    split_->setPreferredDisplayMode(ui::SplitDisplayMode::oneBesideSecondary);
    // The marker is still selected after the list moves beside the map.
    EXPECT_EQ(screen->mapView->selectedAnnotations().size(), 1u);
}

}  // namespace
}  // namespace riri::testing
