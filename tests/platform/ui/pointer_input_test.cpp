// A mouse over the window: clicks tap, drags scroll, the wheel scrolls, a pull refreshes.

#include "platform/ui/pointer_input.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/application.hpp"
#include "platform/ui/refresh_control.hpp"
#include "platform/ui/scroll_view.hpp"
#include "platform/ui/table_view.hpp"
#include "platform/ui/window.hpp"
#include "tests/platform/ui/ui_test_fixture.hpp"

namespace platform::ui {
namespace {

class PointerInputTest : public testing::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        window = std::make_shared<Window>(graphics::Rect{0, 0, 390, 844});
        Application::shared().setWindow(window);
        // A scroll view below a strip of plain view, 1000 points of content in 400.
        scroll = std::make_shared<ScrollView>(graphics::Rect{0, 100, 390, 400});
        scroll->setContentSize({390, 1000});
        window->addSubview(scroll);
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<ScrollView> scroll;
    std::vector<graphics::Point> taps;
    PointerInput pointer{[this](graphics::Point point) { taps.push_back(point); }};
};

TEST_F(PointerInputTest, DragsScrollWithinTheContentAndShortMovesAreTaps) {
    struct Case {
        graphics::Point from, to;
        double offset;  // afterwards, from 0
        std::size_t taps;
    };
    const Case cases[] = {
        {{100, 400}, {100, 250}, 150, 0},   // up by 150: the content follows the finger
        {{100, 400}, {100, 500}, 0, 0},     // down at the top: nothing beyond the start
        {{100, 150}, {100, -900}, 600, 0},  // far up: stops at the content's end
        {{100, 400}, {103, 397}, 0, 1},     // a jitter is a tap at the press
        {{100, 50}, {100, 0}, 0, 0},        // starts outside the scroll view: nothing scrolls
    };
    for (const auto& c : cases) {
        scroll->setContentOffset({0, 0});
        taps.clear();
        pointer.drag(c.from, c.to);
        EXPECT_EQ(scroll->contentOffset().y, c.offset) << c.from.y << " -> " << c.to.y;
        ASSERT_EQ(taps.size(), c.taps);
        if (!taps.empty()) {
            EXPECT_EQ(taps.front(), c.from);
        }
    }

    // A drag stays with its view when the pointer leaves it, in steps.
    scroll->setContentOffset({0, 0});
    pointer.press({100, 450});
    pointer.move({100, 300});
    pointer.move({100, 20});
    pointer.release({100, 20});
    EXPECT_EQ(scroll->contentOffset().y, 430);

    scroll->setScrollEnabled(false);
    pointer.drag({100, 450}, {100, 300});
    EXPECT_EQ(scroll->contentOffset().y, 430);
}

TEST_F(PointerInputTest, TheWheelScrollsTheViewUnderThePointer) {
    EXPECT_TRUE(pointer.wheel({100, 300}, {0, 2}));
    EXPECT_EQ(scroll->contentOffset().y, 2 * PointerInput::kPointsPerNotch);
    EXPECT_TRUE(pointer.wheel({100, 300}, {0, -5}));
    EXPECT_EQ(scroll->contentOffset().y, 0) << "never above the start";
    EXPECT_TRUE(pointer.wheel({100, 300}, {0, 100}));
    EXPECT_EQ(scroll->contentOffset().y, 600) << "never beyond the end";
    EXPECT_FALSE(pointer.wheel({100, 50}, {0, 1})) << "nothing scrolls outside";
    EXPECT_TRUE(taps.empty());
}

TEST_F(PointerInputTest, PullingATableDownFarEnoughRefreshes) {
    auto table = std::make_shared<TableView>(graphics::Rect{0, 100, 390, 700});
    auto refresh = std::make_shared<RefreshControl>();
    int pulls = 0;
    refresh->addAction([&](Control&) { ++pulls; }, controlEventValueChanged);
    table->setRefreshControl(refresh);
    window->addSubview(table);

    pointer.drag({100, 200}, {100, 230});
    EXPECT_EQ(pulls, 0) << "a short pull";
    // Pulled far, then partly back: what is left is still enough.
    pointer.press({100, 200});
    pointer.move({100, 350});
    pointer.move({100, 300});
    pointer.release({100, 300});
    EXPECT_EQ(pulls, 1);
    EXPECT_TRUE(refresh->isRefreshing());
    EXPECT_EQ(table->contentOffset().y, 0);
}

}  // namespace
}  // namespace platform::ui
