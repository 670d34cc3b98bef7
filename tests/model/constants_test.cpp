/*
 * Checks how the backend root and base URLs are chosen from the device region, a stored country
 * code and two host environment variables. It also checks a few fixed constants and the alert tone
 * names. The BackendRoots fixture points RIRIDODORI_HOME at a fresh temporary folder so
 * UserDefaults writes land there, sets both host variables and resets the cached roots; teardown
 * restores the settings and removes all of it. The roots are computed once and cached, so every
 * change in a test is followed by resetBackendRootsForTesting before the URLs are read again.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "model/constants.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/core/user_defaults.hpp"

using platform::core::PlatformSettings;
using platform::core::UserDefaults;

namespace {

class BackendRoots : public ::testing::Test {
  protected:
    void SetUp() override {
        // Saved so TearDown can restore the locale and region that useDevice overwrites.
        saved_ = PlatformSettings::current();
        // A private folder for the standard defaults, so no real settings are touched.
        std::string pattern = std::filesystem::temp_directory_path() / "riri-roots-XXXXXX";
        // mkdtemp fills in the XXXXXX in place, so pattern then holds the created folder's path.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        home_ = pattern;
        setenv("RIRIDODORI_HOME", home_.c_str(), 1);
        // The shared defaults are dropped so the next lookup opens them under the new home folder.
        UserDefaults::resetSharedInstancesForTesting();
        setenv("RIRIDODORI_PRODUCT_HOST", "product.example.org", 1);
        setenv("RIRIDODORI_CDN_HOST", "cdn.example.org:8443", 1);
        riri::resetBackendRootsForTesting();
    }
    void TearDown() override {
        PlatformSettings::set(saved_);
        UserDefaults::resetSharedInstancesForTesting();
        unsetenv("RIRIDODORI_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
        unsetenv("RIRIDODORI_PRODUCT_HOST");
        unsetenv("RIRIDODORI_CDN_HOST");
        riri::resetBackendRootsForTesting();
    }

    // Sets the locale and region, then stores or removes State.isoCountryCode. It resets the roots
    // last so the next call recomputes them from these values.
    static void useDevice(std::optional<std::string> region,
                          const std::optional<std::string>& storedCountry) {
        PlatformSettings settings = PlatformSettings::current();
        settings.localeIdentifier = "en";
        settings.regionCode = std::move(region);
        PlatformSettings::set(settings);
        if (storedCountry) {
            UserDefaults::standard()->set("State.isoCountryCode", *storedCountry);
        } else {
            UserDefaults::standard()->remove("State.isoCountryCode");
        }
        riri::resetBackendRootsForTesting();
    }

  private:
    PlatformSettings saved_;
    std::string home_;
};

}  // namespace

// The product host is chosen when either the region or the stored country is exactly CN.
// Lower-case cn, other codes and no codes at all give the CDN host. The base URL is always the
// root plus /quakeapi/v3/.
TEST_F(BackendRoots, HostRule) {
    struct Case {
        std::optional<std::string> region;
        std::optional<std::string> stored;
        bool product;
    };
    const Case cases[] = {
        {"CN", std::nullopt, true},
        {"CN", "US", true},
        {"US", std::nullopt, false},
        {"US", "CN", true},
        {"US", "cn", false},
        {std::nullopt, "CN", true},
        {std::nullopt, std::nullopt, false},
        {"cn", std::nullopt, false},
        {"HK", "IT", false},
    };
    for (const auto& c : cases) {
        useDevice(c.region, c.stored);
        const std::string what = c.region.value_or("-") + "/" + c.stored.value_or("-");
        EXPECT_EQ(riri::chooseBackendHost() == riri::BackendHost::product, c.product) << what;
        const std::string host =
            c.product ? "https://product.example.org" : "https://cdn.example.org:8443";
        EXPECT_EQ(riri::backendRootURL(), host) << what;
        EXPECT_EQ(riri::backendBaseURL(), host + "/quakeapi/v3/") << what;
    }
}

// Storing CN after the first call changes nothing until the reset. After it, the same settings
// give the product host.
TEST_F(BackendRoots, ComputedOnceUntilReset) {
    useDevice("US", std::nullopt);
    const std::string base = riri::backendBaseURL();
    const std::string root = riri::backendRootURL();
    UserDefaults::standard()->set("State.isoCountryCode", std::string("CN"));
    EXPECT_EQ(riri::backendBaseURL(), base) << "a later change waits for the next start";
    EXPECT_EQ(riri::backendRootURL(), root);
    riri::resetBackendRootsForTesting();
    EXPECT_EQ(riri::backendRootURL(), "https://product.example.org");
}

// Each value is set in the CDN variable in turn, with the region giving the CDN host. Unset or
// empty falls back to the local default. Loopback names and addresses get http, any other host
// gets https, and a bare IPv6 address gets brackets.
TEST_F(BackendRoots, ConfiguredHostsAndScheme) {
    useDevice("US", std::nullopt);
    struct Case {
        const char* setting;  // nullptr: variable unset
        const char* root;
    };
    const Case cases[] = {
        {nullptr, "http://127.0.0.1:8642"},
        {"", "http://127.0.0.1:8642"},
        {"127.3.4.5:9000", "http://127.3.4.5:9000"},
        {"localhost", "http://localhost"},
        {"LocalHost:80", "http://LocalHost:80"},
        {"[::1]:8642", "http://[::1]:8642"},
        {"::1", "http://[::1]"},
        {"128.0.0.1", "https://128.0.0.1"},
        {"127.0.0.1.example.org", "https://127.0.0.1.example.org"},
        {"localhost.example.org", "https://localhost.example.org"},
        {"[2001:db8::1]:443", "https://[2001:db8::1]:443"},
        // Not a host with an optional port: ignored in favour of the default.
        {"https://cdn.example.org", "http://127.0.0.1:8642"},
        {"cdn.example.org/path", "http://127.0.0.1:8642"},
        {"cdn.example.org:0", "http://127.0.0.1:8642"},
        {"cdn.example.org:70000", "http://127.0.0.1:8642"},
        {"user@cdn.example.org", "http://127.0.0.1:8642"},
        {" cdn.example.org", "http://127.0.0.1:8642"},
    };
    for (const auto& c : cases) {
        if (c.setting) {
            setenv("RIRIDODORI_CDN_HOST", c.setting, 1);
        } else {
            unsetenv("RIRIDODORI_CDN_HOST");
        }
        riri::resetBackendRootsForTesting();
        EXPECT_EQ(riri::backendRootURL(), c.root) << (c.setting ? c.setting : "(unset)");
    }
}

TEST(Constants, Values) {
    EXPECT_EQ(riri::catalogStartDate.secondsSince1970, 1356994800.0);
    EXPECT_EQ(riri::refreshInterval, 60.0);
    EXPECT_EQ(riri::tokenRegistrationInterval, 60.0);
    EXPECT_EQ(riri::progressTintColor, (riri::RGBAColor{1.0, 0.6078431372549019, 0.0, 1.0}));
}

// 6 tones are listed, and a display name is found only by exact identifier.
TEST(Constants, AlertTones) {
    EXPECT_EQ(riri::alertTones().size(), 6u);
    EXPECT_EQ(riri::alertToneName("sci-fi_alarm2"), "Sci-Fi Alarm");
    EXPECT_EQ(riri::alertToneName("silent"), "Silent");
    EXPECT_TRUE(riri::alertToneName("w-e_style"));
    EXPECT_FALSE(riri::alertToneName("klaxon")) << "unknown tone: no display name";
    EXPECT_FALSE(riri::alertToneName("Silent")) << "identifiers are exact";
}
