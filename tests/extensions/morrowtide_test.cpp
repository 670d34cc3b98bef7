/*
 * Checks the Morrowtide notification extension. EventMapSquare's side and rect choose a square map
 * region around a coordinate. MorrowtideTest drives a NotificationViewController with push
 * payloads built by payload(), then reads back its labels, its map and the annotation views the
 * map asks for. The log sink is replaced in SetUp and restored in TearDown, so the rejected
 * payloads can be counted.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "extensions/morrowtide/event_map_square.hpp"
#include "extensions/morrowtide/notification_view_controller.hpp"
#include "maps/annotations/event_annotation.hpp"
#include "platform/core/log.hpp"
#include "tests/extensions/extension_fixture.hpp"

namespace riri {
namespace {

using nlohmann::json;
using platform::location::Coordinate;
using testing::ExtensionTest;

TEST(EventMapSquare, SideByTheBoxAroundItaly) {
    const std::vector<std::pair<Coordinate, double>> cases{
        {{41.9, 12.5}, 650000}, {{49.45, 10}, 650000},  {{49.46, 10}, 5000000},
        {{34.66, 1.1}, 650000}, {{34.65, 10}, 5000000}, {{40, 21.62}, 650000},
        {{40, 21.63}, 5000000}, {{40, 1.09}, 5000000},  {{41.9, 0}, 5000000},
        {{-10, -170}, 5000000},
    };
    for (const auto& [coordinate, side] : cases) {
        EXPECT_EQ(EventMapSquare::side(coordinate), side)
            << coordinate.latitude << ", " << coordinate.longitude;
    }
    const Coordinate rome{41.9, 12.5};
    const auto rect = EventMapSquare::rect(rome);
    const auto centre = platform::map::mapPointForCoordinate(rome);
    EXPECT_EQ(rect.size.width, 650000);
    EXPECT_EQ(rect.size.height, 650000);
    // The rect is centred on the coordinate: with a side of 650000 the origin lies half a side,
    // 325000, before the centre on each axis.
    EXPECT_DOUBLE_EQ(rect.origin.x + 325000, centre.x);
    EXPECT_DOUBLE_EQ(rect.origin.y + 325000, centre.y);
}

class MorrowtideTest : public ExtensionTest {
  protected:
    void SetUp() override {
        ExtensionTest::SetUp();
        // The previous sink is kept so TearDown can reinstall it; the lambda captures this, so it
        // must not stay installed after the fixture is gone.
        previousSink_ = platform::core::Log::setSink(
            [this](const platform::core::LogRecord& record) { logged_.push_back(record.message); });
        controller_ = std::make_shared<NotificationViewController>();
        controller_->loadViewIfNeeded();
    }
    void TearDown() override {
        platform::core::Log::setSink(previousSink_);
        ExtensionTest::TearDown();
    }
    // Builds a well-formed payload with magnitude 4.25 and rev set to true; ot_epoch is the manual
    // clock's now minus secondsAgo, so the event's age is exact.
    json payload(const std::string& id, double latitude, double longitude, double secondsAgo) {
        return {{"aps", {{"alert", "quake"}}},
                {"e_id", id},
                {"agency", "emsc"},
                {"p", "Central Italy"},
                {"geocode", "Rieti"},
                {"lat", latitude},
                {"lon", longitude},
                {"ma", 4.25},
                {"rev", true},
                {"ot_epoch", clock_->now().secondsSince1970 - secondsAgo}};
    }
    void deliver(const json& userInfo) {
        auto notification =
            platform::notify::Notification::fromPayload(userInfo.dump(), "n", clock_->now());
        ASSERT_TRUE(notification);
        controller_->didReceiveNotification(*notification);
    }
    // A label that has been released reads as "<gone>", so the assertion fails instead of
    // dereferencing null.
    std::string text(const std::weak_ptr<platform::ui::Label>& label) {
        auto strong = label.lock();
        return strong ? strong->text().value_or("") : "<gone>";
    }
    // Throws rather than returning null, so a missing map fails the test instead of crashing at
    // the next call through the pointer.
    std::shared_ptr<platform::map::MapView> map() {
        auto strong = controller_->mapView.lock();
        if (!strong) {
            throw std::runtime_error("no map");
        }
        return strong;
    }

    std::shared_ptr<NotificationViewController> controller_;
    std::vector<std::string> logged_;
    platform::core::LogSink previousSink_;
};

TEST_F(MorrowtideTest, ShowsThePushedEventAndFollowsTheNextOne) {
    deliver(payload("first", 41.9, 12.5, 120));
    EXPECT_EQ(text(controller_->source), "Source: EMSC");
    EXPECT_EQ(text(controller_->distretto), "CENTRAL ITALY");
    EXPECT_EQ(text(controller_->locality), "Rieti");
    // The payload's 4.25 is shown with one decimal, as "4.2".
    EXPECT_EQ(text(controller_->magnitude), "4.2");
    EXPECT_EQ(text(controller_->timeago).substr(0, 1), "(");
    EXPECT_EQ(map()->annotationCount(), 1u);
    EXPECT_TRUE(
        map()->visibleMapRect().contains(platform::map::mapPointForCoordinate({41.9, 12.5})));

    // The map asks its delegate for views: the shown event pulses, an earlier one does not.
    deliver(payload("second", -20.0, -70.0, 3 * 86400));
    // A second delivery replaces the shown event but keeps the first annotation on the map, so the
    // count grows to two.
    EXPECT_EQ(controller_->event->eventID, "second");
    EXPECT_EQ(map()->annotationCount(), 2u);
    const auto visible = map()->visibleMapRect();
    EXPECT_TRUE(visible.contains(platform::map::mapPointForCoordinate({-20.0, -70.0})));
    // The point -20, -70 lies outside the Italy box, so the visible region is at least the 5000000
    // side; the minus one allows for rounding.
    EXPECT_GE(visible.size.height, 5000000 - 1);
    EXPECT_EQ(text(controller_->timeago), "Jun 12");  // three days ago: day and month
    for (const auto& annotation : map()->annotations()) {
        auto view = controller_->viewForAnnotation(*map(), annotation);
        ASSERT_TRUE(view);
        // eventOf maps an annotation back to its event. Only the view for the currently shown
        // event is the pulsing type, and no view gets a right callout accessory.
        const bool isShown = eventOf(annotation.get()) == controller_->event;
        EXPECT_EQ(std::dynamic_pointer_cast<SVPulsingAnnotationView>(view) != nullptr, isShown);
        EXPECT_FALSE(view->rightCalloutAccessoryView());
    }
    EXPECT_TRUE(controller_->pulsingAnnotation);
    const auto pin = std::make_shared<platform::map::PointAnnotation>(Coordinate{1, 1});
    // A plain point annotation that carries no event gets no view.
    EXPECT_FALSE(controller_->viewForAnnotation(*map(), pin));
}

TEST_F(MorrowtideTest, UnreviewedEventsAreMarked) {
    // With rev false, the locality label shows the unreviewed notice in highlight colours in place
    // of the geocode.
    auto unreviewed = payload("auto", 41.9, 12.5, 60);
    unreviewed["rev"] = false;
    deliver(unreviewed);
    auto locality = controller_->locality.lock();
    ASSERT_TRUE(locality);
    EXPECT_EQ(locality->text(), " AUTOMATIC / NOT REVIEWED ");
    EXPECT_EQ(locality->backgroundColor()->name(), "highlight");
    EXPECT_EQ(locality->textColor().name(), "highlightText");
}

TEST_F(MorrowtideTest, PayloadsWithoutAnEventChangeNothing) {
    deliver(payload("shown", 41.9, 12.5, 60));
    const auto before = map()->visibleMapRect();
    // Each payload is malformed in exactly one way: the magnitude is missing, the magnitude is a
    // string, or the place is a number.
    auto noMagnitude = payload("x", 10, 10, 60);
    noMagnitude.erase("ma");
    auto textMagnitude = payload("y", 10, 10, 60);
    textMagnitude["ma"] = "4.2";
    auto noPlace = payload("z", 10, 10, 60);
    noPlace["p"] = 3;
    for (const auto& bad : {noMagnitude, textMagnitude, noPlace}) {
        deliver(bad);
    }
    EXPECT_EQ(controller_->event->eventID, "shown");
    EXPECT_EQ(map()->annotationCount(), 1u);
    EXPECT_EQ(map()->visibleMapRect(), before);
    EXPECT_EQ(text(controller_->distretto), "CENTRAL ITALY");
    // Each rejected payload logs one message, three in all, while the shown event, the map and the
    // labels stay as they were.
    EXPECT_EQ(logged_.size(), 3u);
}

}  // namespace
}  // namespace riri
