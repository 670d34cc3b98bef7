/*
 * Tests HeapWarmup on the main-queue fixture. Given three shares of kBytesPerTurn, it touches
 * nothing in the turn that builds it and one share per later turn, so it is done only after the
 * third interval. Destroyed early, it leaves nothing queued.
 */
#include "platform/core/heap_warmup.hpp"

#include <gtest/gtest.h>

#include "tests/support/main_queue_fixture.hpp"

namespace platform::core {
namespace {

using HeapWarmupTest = riri::testing::MainQueueTest;

TEST_F(HeapWarmupTest, TouchesAShareAtATurnAndEndsOnceAllIsTouched) {
    HeapWarmup warmup(3 * HeapWarmup::kBytesPerTurn);
    runUntilIdle();
    EXPECT_FALSE(warmup.done()) << "nothing is touched in the turn that made it";
    advance(HeapWarmup::kSecondsBetweenTurns);
    advance(HeapWarmup::kSecondsBetweenTurns);
    EXPECT_FALSE(warmup.done()) << "a share a turn, with frames between";
    advance(HeapWarmup::kSecondsBetweenTurns);
    EXPECT_TRUE(warmup.done());
}

TEST_F(HeapWarmupTest, OneLetGoBeforeItEndsLeavesNothingToRun) {
    {
        HeapWarmup warmup(3 * HeapWarmup::kBytesPerTurn);
        advance(HeapWarmup::kSecondsBetweenTurns);
    }
    advance(1);
    EXPECT_EQ(runUntilIdle(), 0u);
    // Zero bytes counts as done at once.
    EXPECT_TRUE(HeapWarmup(0).done());
}

}  // namespace
}  // namespace platform::core
