/*
 * Tests the shell helpers against the AppTest environment: the country pair read from a placemark
 * stored in the app group or derived from the platform locale, which error domains and codes count
 * as connectivity failures, and the path of a named file in the documents directory. Each test
 * first changes shared storage or platform settings, then calls the helper and compares its
 * result.
 */
#include "app/shell_helpers.hpp"

#include <gtest/gtest.h>

#include "platform/core/paths.hpp"
#include "tests/app/app_test_environment.hpp"

namespace riri {
namespace {

namespace core = platform::core;

class ShellHelpersTest : public testing::AppTest {};

// The stored country code alone fills both halves of the pair. A stored name replaces only the
// second half, and only while it is text: the number 5 leaves the code in its place.
TEST_F(ShellHelpersTest, CurrentCountryPrefersTheStoredPlacemark) {
    auto shared = appGroup();
    ASSERT_TRUE(shared);
    shared->set("State.gps.cc", "IT");
    EXPECT_EQ(currentCountry(), std::make_pair(std::string("IT"), std::string("IT")));
    shared->set("State.gps.countryName", "Italia");
    EXPECT_EQ(currentCountry(), std::make_pair(std::string("IT"), std::string("Italia")));
    shared->set("State.gps.countryName", 5);  // not a text: the code stands in
    EXPECT_EQ(currentCountry().second, "IT");
}

// Each case sets both locale and region, so no case inherits the previous one's settings.
TEST_F(ShellHelpersTest, CurrentCountryFallsBackToTheLocale) {
    struct Case {
        const char* locale;
        std::optional<std::string> region;
        const char* code;
        const char* name;
    };
    // A set region code wins over the locale's own region ("en_US" with "DE" gives Germany), and
    // names come in the locale's language. A bare "it" with no region falls back to "US", named
    // "Stati Uniti", and the unknown region "ZZ" yields "Unknown Region".
    for (const Case& c :
         {Case{"en_US", "DE", "DE", "Germany"}, Case{"it_IT", std::nullopt, "IT", "Italia"},
          Case{"it", std::nullopt, "US", "Stati Uniti"},
          Case{"en_GB", "ZZ", "ZZ", "Unknown Region"}}) {
        changeSettings([&](core::PlatformSettings& s) {
            s.localeIdentifier = c.locale;
            s.regionCode = c.region;
        });
        EXPECT_EQ(currentCountry(), std::make_pair(std::string(c.code), std::string(c.name)))
            << c.locale;
    }
}

TEST_F(ShellHelpersTest, ConnectivityErrorsAreThoseOfOtherDomains) {
    struct Case {
        const char* domain;
        long code;
        bool connectivity;
    };
    // Only the CFNetwork domain can count, so the same -1009 under NSURLErrorDomain does not.
    // Within it, -1009, -1020, -2000 and -1200 count, while -1011, -1002 and -1001 do not, nor
    // does an empty domain with code 0.
    for (const Case& c :
         {Case{"NSURLErrorDomain", -1009, false}, Case{"NSURLErrorDomain", -1001, false},
          Case{"kCFErrorDomainCFNetwork", -1009, true},
          Case{"kCFErrorDomainCFNetwork", -1020, true},
          Case{"kCFErrorDomainCFNetwork", -2000, true},
          Case{"kCFErrorDomainCFNetwork", -1200, true},
          Case{"kCFErrorDomainCFNetwork", -1011, false},
          Case{"kCFErrorDomainCFNetwork", -1002, false},
          Case{"kCFErrorDomainCFNetwork", -1001, false}, Case{"", 0, false}}) {
        EXPECT_EQ(isConnectivityError(core::Error{c.domain, c.code, "", {}}), c.connectivity)
            << c.domain << " " << c.code;
    }
}

TEST_F(ShellHelpersTest, DocumentsFilePathJoinsTheName) {
    EXPECT_EQ(documentsFilePath("quake_events.kml"),
              core::documentsDirectory() + "/quake_events.kml");
    // The joined path must also begin with this test's home directory, so the documents directory
    // lies inside the test's sandbox.
    EXPECT_EQ(documentsFilePath("quake_events.kml")->rfind(home_.string(), 0), 0u);
}

}  // namespace
}  // namespace riri
