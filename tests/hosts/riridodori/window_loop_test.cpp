// The window's loop on a manual clock: a screen that sleeps by moving the clock shows when the
// loop draws and how long it would sleep.
#include "hosts/riridodori/window_loop.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/clock.hpp"
#include "platform/graphics/frame_motion.hpp"
#include "platform/graphics/image_context.hpp"
#include "tests/support/main_queue_fixture.hpp"

namespace {

using riri::host::ScreenWindow;
using riri::host::WindowLoop;

constexpr double kBeat = 1.0 / 60;

/// Sleeping moves the manual clock by the time asked for; drawing may take time and may show
/// something in motion.
class FakeScreen final : public ScreenWindow {
  public:
    Pumped pump(platform::ui::InputDispatcher&) override { return std::exchange(next, Pumped{}); }
    void present(const std::optional<std::vector<platform::graphics::Rect>>& areas) override {
        ++presented;
        drawnAreas.push_back(areas);
        sleep(drawSeconds);
        if (animating) {
            platform::graphics::FrameMotion::note();
        }
        if (moving) {
            platform::graphics::ImageContext drawing({100, 100}, false, 1);
            platform::graphics::FrameMotion::note(drawing.context(), *moving, calmSeconds);
        }
    }
    void waitForInput(std::optional<double> seconds) override {
        waits.push_back(seconds);
        if (duringWait) {
            duringWait();
        }
        if (seconds) {
            sleep(*seconds);
        }
    }
    std::function<void()> waker() const override {
        return [count = wakes] { ++*count; };
    }
    double refreshRate() const override { return 60; }
    bool isHolding() const override { return false; }

    Pumped next;
    int presented = 0;
    /// What each frame was asked to draw (none: all of it).
    std::vector<std::optional<std::vector<platform::graphics::Rect>>> drawnAreas;
    double drawSeconds = 0;
    bool animating = false;
    /// Something in motion within this area, calm for `calmSeconds` after each frame.
    std::optional<platform::graphics::Rect> moving;
    double calmSeconds = 0;
    std::function<void()> duringWait;
    std::vector<std::optional<double>> waits;
    std::shared_ptr<int> wakes = std::make_shared<int>(0);

  private:
    /// The fixture's manual clock, installed after the fixture was built.
    static void sleep(double seconds) {
        std::dynamic_pointer_cast<platform::core::ManualClock>(
            platform::core::Clock::currentShared())
            ->advance(seconds);
    }
};

class WindowLoopTest : public riri::testing::MainQueueTest {
  protected:
    FakeScreen screen;
    platform::ui::InputDispatcher input;

    /// Once motion has stopped: after the turn that notices it, turns present nothing and
    /// wait for input without a deadline.
    void expectRestAfterMotion(WindowLoop& loop) {
        ASSERT_TRUE(loop.turn());
        const int last = screen.presented;
        ASSERT_TRUE(loop.turn());
        ASSERT_TRUE(loop.turn());
        EXPECT_EQ(screen.presented, last);
        EXPECT_EQ(screen.waits.back(), std::nullopt);
    }
};

TEST_F(WindowLoopTest, AtRestItDrawsOnceAndSleepsWithoutLimit) {
    WindowLoop loop(screen, input);
    ASSERT_TRUE(loop.turn());
    EXPECT_EQ(screen.presented, 1);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(loop.turn());
    }
    EXPECT_EQ(screen.presented, 1);
    ASSERT_FALSE(screen.waits.empty());
    EXPECT_EQ(screen.waits.back(), std::nullopt);

    // Input that may change the picture is drawn: at once after a rest, at the next beat of
    // the display right after a frame.
    clock().advance(1);
    screen.next.changed = true;
    ASSERT_TRUE(loop.turn());
    EXPECT_EQ(screen.presented, 2);
    screen.next.changed = true;
    ASSERT_TRUE(loop.turn());
    ASSERT_TRUE(loop.turn());
    EXPECT_EQ(screen.presented, 3);
    ASSERT_TRUE(screen.waits.back().has_value());
    EXPECT_LE(*screen.waits.back(), kBeat + 1e-9);

    screen.next.open = false;
    EXPECT_FALSE(loop.turn());
}

TEST_F(WindowLoopTest, WorkAndTimersWakeTheLoopAndRedraw) {
    WindowLoop loop(screen, input);
    ASSERT_TRUE(loop.turn());
    clock().advance(1);
    // Work queued on the main thread between turns: no sleep, no wake-up needed.
    mainQueue().async([] {});
    screen.waits.clear();
    ASSERT_TRUE(loop.turn());
    EXPECT_TRUE(screen.waits.empty());
    EXPECT_EQ(screen.presented, 2);
    EXPECT_EQ(*screen.wakes, 0);

    // A timer bounds the sleep, and its work is drawn.
    clock().advance(1);
    bool fired = false;
    (void)mainQueue().asyncAfter(10, [&] { fired = true; });
    ASSERT_TRUE(loop.turn());
    ASSERT_EQ(screen.waits.size(), 1U);
    ASSERT_TRUE(screen.waits.back().has_value());
    EXPECT_NEAR(*screen.waits.back(), 10, 1e-6);
    EXPECT_TRUE(fired);
    EXPECT_EQ(screen.presented, 3);

    // Work added while the loop sleeps (from another thread) calls the waker once.
    clock().advance(1);
    screen.duringWait = [this] {
        mainQueue().async([] {});
        mainQueue().async([] {});
    };
    ASSERT_TRUE(loop.turn());
    EXPECT_EQ(*screen.wakes, 1);
    EXPECT_EQ(screen.presented, 4);
}

TEST_F(WindowLoopTest, MotionDrawsAtTheDisplayRateThenRests) {
    WindowLoop loop(screen, input);
    screen.animating = true;
    screen.drawSeconds = kBeat / 2;
    const auto start = clock().now();
    while (clock().now().secondsSince(start) < 1.0 - 1e-9) {
        ASSERT_TRUE(loop.turn());
    }
    EXPECT_NEAR(screen.presented, 60, 1);
    EXPECT_EQ(loop.missedBeats(), 0U);

    // Frames slower than the beat: each one is a beat or more late, and the loop does not try to
    // catch up with a burst.
    screen.drawSeconds = kBeat * 2.5;
    const int before = screen.presented;
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(loop.turn());
    }
    EXPECT_EQ(screen.presented - before, 10);
    EXPECT_GE(loop.missedBeats(), 9U);

    screen.animating = false;
    screen.drawSeconds = 0;
    expectRestAfterMotion(loop);
}

TEST_F(WindowLoopTest, TimeAloneRedrawsOnlyWhatMovesAndRestsWhileItIsCalm) {
    using platform::graphics::Rect;
    WindowLoop loop(screen, input);
    screen.moving = Rect{10, 20, 30, 40};
    ASSERT_TRUE(loop.turn());
    ASSERT_TRUE(loop.turn());
    ASSERT_EQ(screen.presented, 2);
    // The first frame is whole; the next, with nothing but time gone by, draws only the area.
    EXPECT_EQ(screen.drawnAreas[0], std::nullopt);
    EXPECT_EQ(screen.drawnAreas[1], (std::vector<Rect>{{10, 20, 30, 40}}));

    // Input among motion draws the whole frame again.
    screen.next.changed = true;
    ASSERT_TRUE(loop.turn());
    EXPECT_EQ(screen.drawnAreas.back(), std::nullopt);

    // Calm for half a second (a pulse between beats): no frame until then.
    screen.calmSeconds = 0.5;
    ASSERT_TRUE(loop.turn());
    const int calmFrom = screen.presented;
    const auto start = clock().now();
    while (screen.presented == calmFrom && clock().now().secondsSince(start) < 2) {
        ASSERT_TRUE(loop.turn());
    }
    EXPECT_NEAR(clock().now().secondsSince(start), 0.5, 1e-6);
    EXPECT_EQ(screen.drawnAreas.back(), (std::vector<Rect>{{10, 20, 30, 40}}));

    // Once nothing moves, the loop rests.
    screen.moving.reset();
    expectRestAfterMotion(loop);
}

}  // namespace
