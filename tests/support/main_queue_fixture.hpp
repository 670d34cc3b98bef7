#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/clock.hpp"
#include "platform/core/main_queue.hpp"

namespace riri::testing {

/// Base fixture for tests that use the main queue: installs a ManualClock, makes the test
/// thread the main thread and empties the main queue before and after each test.
class MainQueueTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    platform::core::MainQueue& mainQueue() { return platform::core::MainQueue::shared(); }
    platform::core::ManualClock& clock() { return *clock_; }
    /// Runs every block due now; returns how many ran.
    std::size_t runUntilIdle() { return mainQueue().runUntilIdle(); }
    /// Moves the clock and runs timed blocks at their times.
    void advance(double seconds) { mainQueue().advance(seconds); }

  private:
    std::shared_ptr<platform::core::ManualClock> clock_;
};

}  // namespace riri::testing
