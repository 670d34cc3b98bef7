// Journeys turning the device: the screens lay out for the turned window on the phone and
// the tablet, and what a turn closes.

#include <gtest/gtest.h>

#include <memory>

#include "lists/event_cell.hpp"
#include "platform/map/map_view.hpp"
#include "platform/ui/tab_bar.hpp"
#include "tablet/bubbles/ipad_event_detail_bubble.hpp"
#include "tests/journeys/journey_fixture.hpp"

namespace riri {
namespace {

namespace graphics = platform::graphics;
namespace ui = platform::ui;
using testing::JourneyTest;

graphics::Rect inWindow(const ui::View& view) {
    return view.convert(view.bounds(), nullptr);
}

class RotationJourney : public JourneyTest {
  protected:
    /// The rows on show, each as wide as `width`.
    ::testing::AssertionResult rowsAreWide(double width) const {
        const auto rows = onShow<EventCell>();
        if (rows.empty()) {
            return ::testing::AssertionFailure() << "no rows on show";
        }
        for (const auto& row : rows) {
            if (inWindow(*row).width() != width) {
                return ::testing::AssertionFailure()
                       << "a row is " << inWindow(*row).width() << " wide, not " << width;
            }
        }
        return ::testing::AssertionSuccess();
    }

    std::shared_ptr<platform::map::MapView> mapOnShow() const {
        const auto maps = onShow<platform::map::MapView>();
        return maps.size() == 1 ? maps.front() : nullptr;
    }
};

TEST_F(RotationJourney, ThePhoneTurnedLaysItsScreensAcrossTheWidth) {
    ASSERT_TRUE(rowsAreWide(390));
    step("rotate left");
    EXPECT_EQ(window()->bounds().size, (graphics::Size{844, 390}));
    const auto bars = onShow<ui::TabBar>();
    ASSERT_EQ(bars.size(), 1u);
    const auto bar = inWindow(*bars.front());
    EXPECT_EQ(bar.width(), 844);
    EXPECT_EQ(bar.maxY(), 390);
    EXPECT_TRUE(rowsAreWide(844));
    shot("phone-list-landscape");

    // The map fills the screen above the bar.
    step("tab Map; wait 1");
    auto map = mapOnShow();
    ASSERT_TRUE(map);
    EXPECT_EQ(inWindow(*map), graphics::Rect(0, 0, 844, bar.minY()));
    shot("phone-map-landscape");

    // Upside down the phone keeps its side; turned on, it stands again.
    step("rotate left");
    EXPECT_EQ(window()->bounds().size, (graphics::Size{844, 390}));
    step("rotate right; rotate right");
    EXPECT_EQ(window()->bounds().size, (graphics::Size{390, 844}));
    EXPECT_EQ(inWindow(*map).width(), 390);
    step("tab 0");
    EXPECT_TRUE(rowsAreWide(390));
}

class TabletRotationJourney : public RotationJourney {
  protected:
    void SetUp() override {
        tablet = true;
        RotationJourney::SetUp();
    }
};

TEST_F(TabletRotationJourney, TheTabletTurnedShowsBothColumnsAndClosesItsBubble) {
    step("rotate right");
    EXPECT_EQ(window()->bounds().size, (graphics::Size{1180, 820}));
    // The list beside the map, the map filling the rest of the width; as a person would, the
    // test waits for its rows, which a busy machine lays out a little later.
    ASSERT_TRUE(waitUntil([&] { return !onShow<EventCell>().empty(); }, "the list's rows"));
    const auto rows = onShow<EventCell>();
    const auto row = inWindow(*rows.front());
    auto map = mapOnShow();
    ASSERT_TRUE(map);
    const auto mapFrame = inWindow(*map);
    EXPECT_EQ(row.minX(), 0);
    EXPECT_LE(row.maxX(), mapFrame.minX());
    EXPECT_EQ(mapFrame.maxX(), 1180);
    EXPECT_GT(mapFrame.width(), 800);
    shot("tablet-landscape");

    // A row's bubble closes when the device turns.
    clickOn(*rows.front());
    wait(1);
    ASSERT_TRUE(std::dynamic_pointer_cast<iPadEventDetailBubble>(visibleController()))
        << "the row's bubble";
    step("rotate left");
    EXPECT_EQ(window()->bounds().size, (graphics::Size{820, 1180}));
    EXPECT_FALSE(std::dynamic_pointer_cast<iPadEventDetailBubble>(visibleController()))
        << "the turn closed the bubble";
    EXPECT_EQ(inWindow(*map).maxX(), 820);

    // The tablet turns upside down too.
    step("rotate right; rotate right");
    EXPECT_EQ(window()->interfaceOrientation(), ui::InterfaceOrientation::portraitUpsideDown);
    EXPECT_EQ(window()->bounds().size, (graphics::Size{820, 1180}));
}

}  // namespace
}  // namespace riri
