/*
 * Drives MainQueue from a fixture with a manual clock. Blocks queued with async run on later turns
 * in FIFO order; asyncAfter blocks come due by the clock and then join the queue in time order;
 * runUntilIdle and advance run whatever is due, while run() loops on one thread until stop(). The
 * tests also fix cancellation through DelayedCall, reset, odd delays, exceptions that escape a
 * block, which thread counts as main, and releasing a shared pointer so that its destructor runs
 * on the main queue.
 */
#include "platform/core/main_queue.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/clock.hpp"
#include "tests/support/main_queue_fixture.hpp"

using platform::core::Clock;
using platform::core::DelayedCall;
using platform::core::MainQueue;

namespace {

// Adds an ordered log and a time origin, so each test can check both the order in which blocks run
// and the clock time they see.
class MainQueueBehaviour : public riri::testing::MainQueueTest {
  protected:
    /// Seconds since the fixture's start, as the manual clock shows them.
    double elapsed() const { return platform::core::now().secondsSince(start_); }
    void SetUp() override {
        MainQueueTest::SetUp();
        // The origin is taken after the base SetUp, so it comes from the clock that the fixture
        // set up.
        start_ = clock().now();
    }

    std::vector<std::string> log;

  private:
    platform::core::Date start_;
};

TEST_F(MainQueueBehaviour, AsyncRunsOnALaterTurnInDispatchOrder) {
    mainQueue().async([&] {
        log.push_back("a");
        mainQueue().async([&] { log.push_back("a.inner"); });
        log.push_back("a.after-dispatch");
    });
    mainQueue().async([&] { log.push_back("b"); });
    EXPECT_TRUE(log.empty()) << "async never runs the block inline";
    EXPECT_EQ(mainQueue().pendingCount(), 2u);

    // Three blocks run: the two queued first, then the one queued from inside "a", which went to
    // the back of the queue; a second call finds nothing left.
    EXPECT_EQ(runUntilIdle(), 3u);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a.after-dispatch", "b", "a.inner"}));
    EXPECT_EQ(mainQueue().pendingCount(), 0u);
    EXPECT_EQ(runUntilIdle(), 0u);
}

TEST_F(MainQueueBehaviour, KeepsFifoAcrossThreads) {
    // Each thread's own blocks keep their order, whatever the interleaving.
    constexpr int kThreads = 4;
    constexpr int kPerThread = 200;
    std::vector<std::vector<int>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value, because the loop variable changes before the thread reads it.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                mainQueue().async([&, t, i] { seen[static_cast<std::size_t>(t)].push_back(i); });
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // 4 threads each queue 200 blocks, so all 800 must run; only the order within each thread is
    // checked below.
    EXPECT_EQ(runUntilIdle(), static_cast<std::size_t>(kThreads * kPerThread));
    for (const auto& values : seen) {
        ASSERT_EQ(values.size(), static_cast<std::size_t>(kPerThread));
        EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    }
}

TEST_F(MainQueueBehaviour, DelayedCallsRunAtTheirTimesInTimeOrder) {
    std::vector<std::pair<std::string, double>> ran;
    auto record = [&](std::string name) {
        // name is copied into the block, so the block still has it after record has returned.
        return [&, name] { ran.emplace_back(name, elapsed()); };
    };
    mainQueue().asyncAfter(7.0, record("7s"));
    mainQueue().asyncAfter(0.3, [&, record] {
        ran.emplace_back("0.3s", elapsed());
        // Scheduled from a timed block: due 0.3 + 2.0 s after the start, before the 7 s one.
        mainQueue().asyncAfter(2.0, record("2.3s"));
        mainQueue().async(record("async from 0.3s"));
    });
    mainQueue().asyncAfter(2.5, record("2.5s first"));
    // Two timers due at the same time run in the order they were scheduled.
    mainQueue().asyncAfter(2.5, record("2.5s second"));
    mainQueue().async(record("async"));

    EXPECT_EQ(runUntilIdle(), 1u) << "only the plain async block is due at once";
    // 0.29 s stops just short of the 0.3 s timer, so nothing more runs.
    advance(0.29);
    EXPECT_EQ(ran.size(), 1u);
    // 0.29 + 9.71 reaches 10 s, past every timer. Advance walks the clock through each due time in
    // turn, so each block records its own time and not 10 s, and the block queued with async from
    // the 0.3 s timer runs at 0.3 s, ahead of the 2.3 s one.
    advance(9.71);
    const std::vector<std::pair<std::string, double>> expected{
        {"async", 0.0}, {"0.3s", 0.3},       {"async from 0.3s", 0.3},
        {"2.3s", 2.3},  {"2.5s first", 2.5}, {"2.5s second", 2.5},
        {"7s", 7.0}};
    ASSERT_EQ(ran.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(ran[i].first, expected[i].first);
        EXPECT_NEAR(ran[i].second, expected[i].second, 1e-6) << ran[i].first;
    }
    EXPECT_NEAR(elapsed(), 10.0, 1e-9) << "advance ends at the target time";
}

TEST_F(MainQueueBehaviour, DueTimersTakeTheirPlaceAtTheirTime) {
    mainQueue().asyncAfter(1.0, [&] { log.push_back("timer"); });
    // Moving the clock without running anything makes the timer due before the async block is
    // queued.
    clock().advance(1.0);
    mainQueue().async([&] { log.push_back("queued"); });
    runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"timer", "queued"}))
        << "a timer that came due before a dispatch runs ahead of it";

    // One that comes due while blocks wait joins behind them.
    log.clear();
    mainQueue().async([&] { log.push_back("waiting"); });
    mainQueue().asyncAfter(1.0, [&] { log.push_back("timer"); });
    clock().advance(1.0);
    runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"waiting", "timer"}));
}

TEST_F(MainQueueBehaviour, CancelledCallsNeverRunAndReleaseTheirBlock) {
    auto captured = std::make_shared<int>(0);
    std::weak_ptr<int> watch = captured;
    DelayedCall timeout = mainQueue().asyncAfter(40.0, [&, captured] { log.push_back("timeout"); });
    // After this reset the block holds the last reference, so watch tells when the block itself is
    // destroyed.
    captured.reset();
    DelayedCall kept = mainQueue().asyncAfter(1.0, [&] { log.push_back("kept"); });
    EXPECT_EQ(mainQueue().pendingCount(), 2u);

    EXPECT_FALSE(timeout.isCancelled());
    timeout.cancel();
    timeout.cancel();  // twice is harmless
    EXPECT_TRUE(timeout.isCancelled());
    EXPECT_TRUE(watch.expired()) << "cancel releases what the block captured";
    // pendingCount counts waiting timers as well as queued blocks, and it drops to one as soon as
    // the cancelled timer is gone.
    EXPECT_EQ(mainQueue().pendingCount(), 1u);

    advance(60.0);
    EXPECT_EQ(log, std::vector<std::string>{"kept"});
    EXPECT_FALSE(kept.isCancelled());
    kept.cancel();  // after it ran: nothing to stop

    // A default DelayedCall refers to no call: cancel does nothing, and it does not report itself
    // cancelled.
    DelayedCall nothing;
    nothing.cancel();
    EXPECT_FALSE(nothing.isCancelled());
}

TEST_F(MainQueueBehaviour, CancelAfterComingDueButBeforeRunning) {
    DelayedCall second;
    mainQueue().asyncAfter(1.0, [&] {
        log.push_back("first");
        second.cancel();  // both came due at the same turn; the second must not run
    });
    // second is assigned before either timer runs, so the first block cancels the real handle; the
    // first timer was scheduled earlier, so it runs first at the shared due time.
    second = mainQueue().asyncAfter(1.0, [&] { log.push_back("second"); });
    advance(1.0);
    EXPECT_EQ(log, std::vector<std::string>{"first"});
}

TEST_F(MainQueueBehaviour, OddDelaysAndEmptyBlocks) {
    // A negative or NaN delay counts as due at once, so both run in the first runUntilIdle. The
    // null async block adds nothing to the count, and a null timed block gives a handle that
    // reports cancelled.
    mainQueue().asyncAfter(-5.0, [&] { log.push_back("negative"); });
    mainQueue().asyncAfter(std::nan(""), [&] { log.push_back("nan"); });
    mainQueue().async(nullptr);
    DelayedCall empty = mainQueue().asyncAfter(1.0, nullptr);
    EXPECT_TRUE(empty.isCancelled());
    EXPECT_EQ(runUntilIdle(), 2u);
    EXPECT_EQ(log, (std::vector<std::string>{"negative", "nan"}));
    advance(-3.0);  // a clock never moves back
    EXPECT_EQ(elapsed(), 0.0);
}

TEST_F(MainQueueBehaviour, ResetDropsEverythingPending) {
    mainQueue().async([&] { log.push_back("async"); });
    DelayedCall timer = mainQueue().asyncAfter(1.0, [&] { log.push_back("timer"); });
    // reset clears queued blocks and timers alike and marks the timer's handle cancelled.
    mainQueue().reset();
    EXPECT_EQ(mainQueue().pendingCount(), 0u);
    EXPECT_TRUE(timer.isCancelled());
    advance(5.0);
    EXPECT_TRUE(log.empty());
}

TEST_F(MainQueueBehaviour, BlocksMayResetTheQueue) {
    mainQueue().async([&] {
        log.push_back("resetting");
        // Resetting from inside a block also drops the block queued behind it, so the run counts
        // only one block.
        mainQueue().reset();
    });
    mainQueue().async([&] { log.push_back("dropped"); });
    EXPECT_EQ(runUntilIdle(), 1u);
    EXPECT_EQ(log, std::vector<std::string>{"resetting"});
}

TEST_F(MainQueueBehaviour, AThrowingBlockLeavesTheQueueUsable) {
    mainQueue().async([] { throw std::runtime_error("boom"); });
    mainQueue().async([&] { log.push_back("next"); });
    // The exception leaves runUntilIdle, and the block behind it stays queued for the next call.
    EXPECT_THROW(runUntilIdle(), std::runtime_error);
    EXPECT_EQ(runUntilIdle(), 1u);
    EXPECT_EQ(log, std::vector<std::string>{"next"});
}

TEST_F(MainQueueBehaviour, AThrowingBlockEndsTheRunAndLeavesTheRestQueued) {
    // Whatever waited for the failed block would wait for ever: run() ends with its error.
    mainQueue().async([] { throw std::runtime_error("boom"); });
    mainQueue().async([&] { log.push_back("next"); });
    mainQueue().async([&] { mainQueue().stop(); });
    // run() rethrows at the first block, before "next" and the stop block are reached.
    EXPECT_THROW(mainQueue().run(), std::runtime_error);
    EXPECT_TRUE(log.empty());
    runUntilIdle();
    EXPECT_EQ(log, std::vector<std::string>{"next"});
}

TEST_F(MainQueueBehaviour, KnowsTheMainThread) {
    EXPECT_TRUE(mainQueue().isMainThread());
    bool onMain = true;
    // A separate thread is not the main one, while the fixture's own thread is.
    std::thread([&] { onMain = mainQueue().isMainThread(); }).join();
    EXPECT_FALSE(onMain);
}

TEST_F(MainQueueBehaviour, AReferenceReleasedElsewhereIsDroppedOnTheMainThread) {
    // A screen closed while its reply was being handled: the reply's queue holds the last
    // reference, which must not destroy the screen there.
    struct Screen {
        bool* destroyedOnMain = nullptr;
        ~Screen() {
            if (destroyedOnMain) {
                *destroyedOnMain = MainQueue::shared().isMainThread();
            }
        }
    };
    bool destroyedOnMain = false;
    auto screen = std::make_shared<Screen>();
    screen->destroyedOnMain = &destroyedOnMain;
    std::thread([held = std::move(screen)]() mutable {
        // The thread hands its only reference to releaseOnMainQueue, so the final release happens
        // in the one block that runUntilIdle then runs on the main thread.
        platform::core::releaseOnMainQueue(std::move(held));
    }).join();
    EXPECT_EQ(runUntilIdle(), 1u);
    EXPECT_TRUE(destroyedOnMain);
}

TEST_F(MainQueueBehaviour, RunServesOtherThreadsUntilStopped) {
    // run() takes the calling thread as main; blocks posted from here reach it and the last
    // one stops it. The thread waits on the queue, not on time.
    std::vector<int> seen;
    bool ranOnMain = false;
    // run() makes the runner thread the main one while it loops; adoptCurrentThread afterwards
    // gives the role back to the test thread.
    std::thread runner([&] { mainQueue().run(); });
    for (int i = 0; i < 50; ++i) {
        mainQueue().async([&, i] { seen.push_back(i); });
    }
    mainQueue().async([&] {
        ranOnMain = mainQueue().isMainThread();
        mainQueue().stop();
    });
    runner.join();
    EXPECT_TRUE(ranOnMain);
    ASSERT_EQ(seen.size(), 50u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    mainQueue().adoptCurrentThread();
}

TEST_F(MainQueueBehaviour, RunFiresTimersWhenTheClockReachesThem) {
    // A timer due 1 s later on the manual clock fires once the clock has moved; the empty
    // block wakes run() so that it looks at the clock again at once.
    std::thread runner([&] { mainQueue().run(); });
    // The due time is 1 s on the manual clock, which moves only when the test moves it.
    mainQueue().asyncAfter(1.0, [&] { mainQueue().stop(); });
    clock().advance(1.0);
    mainQueue().async([] {});
    runner.join();
    EXPECT_EQ(mainQueue().pendingCount(), 1u)
        << "the timer came due first and stopped the loop; the wake-up block stays queued";
    mainQueue().adoptCurrentThread();
}

TEST_F(MainQueueBehaviour, StopBeforeRunReturnsAtOnce) {
    // A stop() before run() is kept, so run() returns on entry instead of blocking the test.
    mainQueue().stop();
    mainQueue().run();  // returns: the stop was kept
    mainQueue().adoptCurrentThread();
    SUCCEED();
}

TEST(MainQueueClock, AdvanceNeedsAManualClock) {
    // After Clock::install(nullptr) there is no manual clock, and advance on the shared queue
    // throws std::logic_error instead of moving time.
    Clock::install(nullptr);
    EXPECT_THROW(MainQueue::shared().advance(1.0), std::logic_error);
}

}  // namespace
