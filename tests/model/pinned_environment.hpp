/*
 * Fixes, for the lifetime of one object, everything the app's texts read from the platform:
 * locale, time zone, calendar and current time (through PlatformSettings and an installed
 * ManualClock), plus a fresh temporary RIRIDODORI_HOME folder where user-defaults suites are
 * written. The constructor installs these in that order and then drops cached UserDefaults
 * instances. The destructor undoes the steps in reverse order, ending with no clock and
 * default-constructed settings. setUnits writes one key through the app-group suite, and localTime
 * turns a zone's wall-clock text into a Date.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/clock.hpp"
#include "platform/core/date.hpp"
#include "platform/core/date_formatting.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/core/user_defaults.hpp"

namespace riri::testing {

/// Pins what texts depend on: locale, calendar, time zone, "now" (a manual clock) and a
/// private folder for the defaults suites. Everything is put back when it goes away.
class PinnedEnvironment {
  public:
    PinnedEnvironment(const std::string& locale, const std::string& timeZone,
                      platform::core::Date now, const std::string& calendar = "gregorian")
        : clock_(std::make_shared<platform::core::ManualClock>(now)) {
        // Settings are replaced as a whole, so any field not set here takes its
        // default-constructed value for the test.
        platform::core::PlatformSettings settings;
        settings.localeIdentifier = locale;
        settings.timeZoneIdentifier = timeZone;
        settings.calendarIdentifier = calendar;
        platform::core::PlatformSettings::set(settings);
        platform::core::Clock::install(clock_);

        // mkdtemp rewrites the trailing XXXXXX in place, which is why the pattern is a mutable
        // std::string passed through data(); on failure home_ stays empty and RIRIDODORI_HOME is
        // left untouched.
        std::string pattern = (std::filesystem::temp_directory_path() / "riri-texts-XXXXXX");
        if (::mkdtemp(pattern.data()) != nullptr) {
            home_ = pattern;
            ::setenv("RIRIDODORI_HOME", home_.c_str(), 1);
        }
        // Drops shared suite instances so the next UserDefaults::suite lookup is made after the
        // home change, not reused from before it.
        platform::core::UserDefaults::resetSharedInstancesForTesting();
    }

    ~PinnedEnvironment() {
        // Reset before the folder is deleted, so no cached suite still refers to the removed
        // folder.
        platform::core::UserDefaults::resetSharedInstancesForTesting();
        ::unsetenv("RIRIDODORI_HOME");
        // An empty home_ means mkdtemp failed and there is nothing to delete; the error_code
        // overload keeps remove_all from throwing inside a destructor.
        if (!home_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(home_, ignored);
        }
        platform::core::Clock::install(nullptr);
        platform::core::PlatformSettings::set(platform::core::PlatformSettings{});
    }

    // A copy would run the destructor twice, undoing the environment and removing the folder a
    // second time.
    PinnedEnvironment(const PinnedEnvironment&) = delete;
    PinnedEnvironment& operator=(const PinnedEnvironment&) = delete;

    platform::core::ManualClock& clock() { return *clock_; }

    /// Sets (or with none removes) the app-group key "State.units".
    static void setUnits(const std::optional<std::string>& units) {
        auto shared = platform::core::UserDefaults::suite("group.org.orvandi.Riridodori");
        // ASSERT_TRUE in a void helper returns from setUnits only; the calling test goes on,
        // marked as failed.
        ASSERT_TRUE(shared);
        if (units) {
            shared->set("State.units", *units);
        } else {
            shared->remove("State.units");
        }
    }

  private:
    std::shared_ptr<platform::core::ManualClock> clock_;
    std::string home_;
};

/// A wall-clock time in a zone, "yyyy-MM-dd HH:mm:ss".
inline platform::core::Date localTime(const std::string& text, const std::string& timeZone) {
    auto date = platform::core::parseMachineDate(text, "yyyy-MM-dd HH:mm:ss", timeZone);
    // On a parse failure the test fails with the text shown, and a default Date is returned so the
    // caller still gets a value.
    EXPECT_TRUE(date) << text;
    return date.value_or(platform::core::Date{});
}

}  // namespace riri::testing
