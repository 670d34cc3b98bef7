/*
 * Tests SerialQueue and the shared ConcurrentQueue pool. For the serial queue, the tests check
 * first-in first-out order on the queue's own thread (seen through isCurrent), that sync waits and
 * rethrows, that nested sync and drain run inline from the queue, and that an async block's
 * exception does not stop the queue. Destruction must wait for the running block, discard the
 * pending ones, and still work when started from a block on that queue. DropSignal reports a
 * discarded block by fulfilling its promise when the last copy captured by the block is destroyed.
 * The pool must run blocks side by side, drain them all, and refuse drain() from one of its own
 * blocks with std::logic_error.
 */
#include "platform/core/serial_queue.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <latch>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

using platform::core::ConcurrentQueue;
using platform::core::SerialQueue;

namespace {

/// Fulfils a promise when destroyed: tells the test that a block was dropped unrun.
struct DropSignal {
    std::promise<void> dropped;
    ~DropSignal() { dropped.set_value(); }
};

TEST(SerialQueue, RunsBlocksInOrderOnItsOwnThread) {
    SerialQueue queue("org.test.serial");
    EXPECT_EQ(queue.label(), "org.test.serial");
    EXPECT_FALSE(queue.isCurrent());
    // `seen` has no lock. The test relies on blocks running one at a time and on drain() returning
    // before the vector is read.
    std::vector<int> seen;
    std::atomic<bool> allOnQueue = true;
    for (int i = 0; i < 500; ++i) {
        queue.async([&, i] {
            if (!queue.isCurrent()) {
                allOnQueue = false;
            }
            seen.push_back(i);
        });
    }
    queue.drain();
    ASSERT_EQ(seen.size(), 500u);
    // 500 distinct values pushed in loop order are only sorted if the blocks ran in the order they
    // were queued.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_TRUE(allOnQueue);
}

TEST(SerialQueue, SyncWaitsRethrowsAndRunsInlineFromTheQueue) {
    SerialQueue queue("org.test.sync");
    std::vector<std::string> log;
    queue.async([&] { log.push_back("async"); });
    queue.sync([&] { log.push_back("sync"); });
    EXPECT_EQ(log, (std::vector<std::string>{"async", "sync"}));

    // An exception thrown inside a sync block reaches the caller of sync().
    EXPECT_THROW(queue.sync([] { throw std::runtime_error("inner"); }), std::runtime_error);

    // From the queue itself, sync and drain must not wait on themselves.
    queue.sync([&] {
        queue.sync([&] { log.push_back("nested"); });
        queue.drain();
    });
    EXPECT_EQ(log.back(), "nested");

    // A block that throws from async is reported and the queue goes on.
    queue.async([] { throw std::runtime_error("reported"); });
    // This sync can only return if the queue's thread survived the exception thrown by the async
    // block above.
    queue.sync([&] { log.push_back("after throw"); });
    EXPECT_EQ(log.back(), "after throw");
}

TEST(SerialQueue, DestructionWaitsForTheRunningBlockAndDropsTheRest) {
    auto queue = std::make_unique<SerialQueue>("org.test.destroy");
    std::promise<void> started;
    std::promise<void> release;
    std::atomic<bool> firstFinished = false;
    std::atomic<bool> secondRan = false;
    // The block reports that it has started, then blocks until `release` is fulfilled. The shared
    // future is captured by value, so the block owns its own handle.
    queue->async([&, go = release.get_future().share()] {
        started.set_value();
        go.wait();
        firstFinished = true;
    });
    auto signal = std::make_shared<DropSignal>();
    auto dropped = signal->dropped.get_future();
    // This block sits behind the blocked first one. It holds the only other copy of `signal`.
    queue->async([&, signal] { secondRan = true; });
    // Dropping the test's reference leaves the queued block's copy as the last one. The promise is
    // therefore fulfilled only when the queue destroys that block.
    signal.reset();
    // Ensures the first block is already running, not pending, when destruction begins.
    started.get_future().wait();

    bool finishedWhenDestroyed = false;
    // The destructor blocks until the first block returns, and only this thread can release that
    // block, so destruction runs on another thread.
    std::thread destroyer([&] {
        queue.reset();
        // Read after reset() returns, so `true` shows the destructor waited for the running block.
        finishedWhenDestroyed = firstFinished;
    });
    dropped.wait();  // the destructor has dropped the waiting block and now waits
    release.set_value();
    destroyer.join();
    EXPECT_TRUE(finishedWhenDestroyed);
    EXPECT_FALSE(secondRan);
}

TEST(SerialQueue, ABlockMayDestroyItsOwnQueue) {
    auto queue = std::make_unique<SerialQueue>("org.test.self");
    std::promise<void> done;
    queue->async([&] {
        // The test can only finish if destroying the queue from its own thread returns, rather
        // than waiting on the very block that is calling it.
        queue.reset();
        done.set_value();
    });
    done.get_future().wait();
    EXPECT_EQ(queue, nullptr);
}

TEST(ConcurrentQueue, RunsBlocksInParallelAndDrains) {
    ConcurrentQueue& pool = ConcurrentQueue::global();
    // The latch below needs two blocks running at once, so a pool one thread wide would hang.
    ASSERT_GE(pool.width(), 2u);
    // Two blocks that wait for each other can only finish if they run at the same time.
    std::latch both(2);
    std::atomic<int> met = 0;
    for (int i = 0; i < 2; ++i) {
        pool.async([&] {
            both.arrive_and_wait();
            ++met;
        });
    }
    std::atomic<int> count = 0;
    for (int i = 0; i < 200; ++i) {
        pool.async([&] { ++count; });
    }
    // Waits for all 202 blocks, including the two latch blocks.
    pool.drain();
    EXPECT_EQ(met, 2);
    EXPECT_EQ(count, 200);

    std::promise<bool> refused;
    // A drain() from inside a pool block would wait on that block itself, so it is expected to
    // throw std::logic_error instead.
    pool.async([&] {
        try {
            pool.drain();
            refused.set_value(false);
        } catch (const std::logic_error&) {
            refused.set_value(true);
        }
    });
    EXPECT_TRUE(refused.get_future().get()) << "draining from the pool could never return";
    // Waits for the probe block to return before `refused` and the rest of the captured locals go
    // out of scope.
    pool.drain();
}

}  // namespace
