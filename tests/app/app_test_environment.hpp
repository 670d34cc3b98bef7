#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/platform_settings.hpp"
#include "platform/core/user_defaults.hpp"
#include "tests/support/main_queue_fixture.hpp"

namespace riri::testing {

/// The main queue fixture (manual clock) plus a private home folder for the defaults suites
/// and documents, and fixed platform settings (en_US in Rome unless a test changes them).
class AppTest : public MainQueueTest {
  protected:
    void SetUp() override {
        MainQueueTest::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "riri-app-XXXXXX");
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        home_ = pattern;
        ::setenv("RIRIDODORI_HOME", home_.c_str(), 1);
        platform::core::UserDefaults::resetSharedInstancesForTesting();
        platform::core::PlatformSettings settings;
        settings.localeIdentifier = "en_US";
        settings.regionCode = "US";
        settings.timeZoneIdentifier = "Europe/Rome";
        platform::core::PlatformSettings::set(settings);
    }

    void TearDown() override {
        platform::core::PlatformSettings::set(platform::core::PlatformSettings{});
        platform::core::UserDefaults::resetSharedInstancesForTesting();
        ::unsetenv("RIRIDODORI_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
        MainQueueTest::TearDown();
    }

    /// Changes some of the platform settings.
    template <class Change>
    static void changeSettings(Change change) {
        auto settings = platform::core::PlatformSettings::current();
        change(settings);
        platform::core::PlatformSettings::set(settings);
    }

    static std::shared_ptr<platform::core::UserDefaults> appGroup() {
        return platform::core::UserDefaults::suite("group.org.orvandi.Riridodori");
    }

    std::filesystem::path home_;
};

}  // namespace riri::testing
