/*
 * Checks that the process-wide clock starts as the system clock, that installing a ManualClock
 * lets a test set and advance the time, and that installing null returns to the system clock.
 */
#include "platform/core/clock.hpp"

#include <gtest/gtest.h>

#include <chrono>

using platform::core::Clock;
using platform::core::Date;
using platform::core::ManualClock;

TEST(Clock, SystemClockIsTheDefaultAndInstallSwapsIt) {
    Clock::install(nullptr);
    const double system =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_NEAR(platform::core::now().secondsSince1970, system, 5.0);

    auto manual = std::make_shared<ManualClock>(Date{100.5});
    Clock::install(manual);
    Clock& held = Clock::current();
    EXPECT_EQ(platform::core::now(), Date{100.5});
    manual->advance(0.25);
    EXPECT_EQ(platform::core::now(), Date{100.75});
    manual->set(Date{7.0});
    EXPECT_EQ(Clock::current().now(), Date{7.0});

    Clock::install(nullptr);
    manual.reset();
    // The reference taken from current() still works after the manual clock is uninstalled and its
    // shared pointer released.
    EXPECT_EQ(held.now(), Date{7.0}) << "a clock handed out by current() stays usable";
    EXPECT_GT(platform::core::now().secondsSince1970, 1'600'000'000.0);
}
