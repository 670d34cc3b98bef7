/*
 * Tests runOnce, which runs a block at most once per string token for the whole process, and
 * OnceFlag, which does the same for one object. The checks cover case-sensitive exact token
 * matching. They also check that concurrent callers return only after the single run has finished,
 * and that a nested call with the block's own token returns false instead of blocking. A block
 * that throws still counts as run.
 */
#include "platform/core/once.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using platform::core::OnceFlag;
using platform::core::runOnce;

namespace {

/// Tokens are process-wide: a fresh one per call keeps the tests repeatable in one process.
std::string fresh(const std::string& token) {
    // The counter is shared by every test, so each call gets a distinct number; a call made while
    // it holds 3 turns "same" into "same#3".
    static std::atomic<int> run = 0;
    return token + "#" + std::to_string(run++);
}

TEST(RunOnce, RunsOncePerExactToken) {
    const std::string token = fresh("same");
    int same = 0;
    EXPECT_TRUE(runOnce(token, [&] { ++same; }));
    EXPECT_FALSE(runOnce(token, [&] { ++same; }));
    EXPECT_EQ(same, 1);

    int lower = 0;
    int upper = 0;
    // Both tokens share this suffix, so they differ only in the case of their first letter.
    const std::string suffix = fresh("");
    runOnce("a" + suffix, [&] { ++lower; });
    runOnce("A" + suffix, [&] { ++upper; });
    EXPECT_EQ(lower, 1);
    EXPECT_EQ(upper, 1) << "tokens compare case-sensitively";
}

TEST(RunOnce, ConcurrentCallersWaitForTheOneRun) {
    constexpr int kThreads = 8;
    std::atomic<int> runs = 0;
    std::atomic<bool> finished = false;
    std::atomic<int> sawUnfinished = 0;
    const std::string token = fresh("concurrent");
    // The latch holds every thread until all eight have arrived, so their calls to runOnce overlap
    // as much as possible.
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&] {
            start.arrive_and_wait();
            runOnce(token, [&] {
                ++runs;
                finished = true;
            });
            // The flag is read after runOnce returns, so it is false only if runOnce let this
            // thread go while another thread was still inside the block.
            if (!finished) {
                ++sawUnfinished;  // returned before the block had finished
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(sawUnfinished, 0);
}

TEST(RunOnce, BlocksMayUseOtherTokensButNotTheirOwn) {
    const std::string outer = fresh("outer");
    std::vector<std::string> log;
    runOnce(outer, [&] {
        log.push_back("outer");
        EXPECT_FALSE(runOnce(outer, [&] { log.push_back("outer again"); }))
            << "a nested call with the same token returns instead of deadlocking";
        runOnce(fresh("inner"), [&] { log.push_back("inner"); });
    });
    EXPECT_EQ(log, (std::vector<std::string>{"outer", "inner"}));
}

TEST(RunOnce, AThrowingBlockStillCountsAsRun) {
    const std::string token = fresh("throws");
    EXPECT_THROW(runOnce(token, [] { throw std::runtime_error("x"); }), std::runtime_error);
    bool ranAgain = false;
    EXPECT_FALSE(runOnce(token, [&] { ranAgain = true; }));
    EXPECT_FALSE(ranAgain);
}

TEST(OnceFlag, GuardsOneObject) {
    OnceFlag first;
    OnceFlag second;
    int runs = 0;
    EXPECT_FALSE(first.isDone());
    EXPECT_TRUE(first.run([&] { ++runs; }));
    EXPECT_FALSE(first.run([&] { ++runs; }));
    EXPECT_TRUE(second.run([&] { ++runs; }));
    EXPECT_TRUE(first.isDone());
    EXPECT_EQ(runs, 2);
}

}  // namespace
