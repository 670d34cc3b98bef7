/*
 * Gives each extension test its own home folder through the RIRIDODORI_HOME variable, default
 * platform settings, a manual clock fixed at one instant and VoiceOver reported off. TearDown
 * resets the clock, settings and VoiceOver state so no test leaks into the next, and containerFile
 * builds paths inside the app group's container under that home.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/core/clock.hpp"
#include "platform/core/paths.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/ui/accessibility.hpp"
#include "tests/platform/core/scoped_environment.hpp"

namespace riri::testing {

/// A private home (so the app group's container is a fresh folder), English settings in UTC,
/// a manual clock and VoiceOver off.
class ExtensionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Members are constructed before SetUp runs, so home_ already exists when its path is
        // exported here.
        environment_.set("RIRIDODORI_HOME", home_.path());
        platform::core::PlatformSettings settings;
        platform::core::PlatformSettings::set(settings);
        platform::core::Clock::install(clock_);
        platform::ui::Accessibility::setVoiceOverRunning(false);
    }
    void TearDown() override {
        platform::core::Clock::install(nullptr);
        platform::core::PlatformSettings::set({});
        platform::ui::Accessibility::setVoiceOverRunning(false);
    }

    std::string containerFile(const std::string& name) const {
        return *platform::core::appGroupContainer("group.org.orvandi.Riridodori") + "/" + name;
    }

    platform::core::testing::TemporaryFolder home_;
    platform::core::testing::ScopedEnvironment environment_;
    // Every test starts at the same instant, 1750000000 seconds after 1970, so relative times and
    // ages render the same on every run.
    std::shared_ptr<platform::core::ManualClock> clock_ =
        std::make_shared<platform::core::ManualClock>(platform::core::Date{1750000000.0});
};

}  // namespace riri::testing
