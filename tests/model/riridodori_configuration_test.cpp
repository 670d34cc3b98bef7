/*
 * Checks RiridodoriConfiguration::fromBaseURL: its defaults for each kind of root, that a copy
 * keeps its own search values while sharing one defaults suite, and that a home the platform can't
 * write to yields no suite. Each test runs inside a PinnedEnvironment, so suites are created in a
 * temporary folder.
 */
#include "model/riridodori_configuration.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "model/constants.hpp"
#include "tests/model/pinned_environment.hpp"

using platform::core::Date;
using riri::MapBoundsSearch;
using riri::RiridodoriConfiguration;
using riri::testing::PinnedEnvironment;

TEST(RiridodoriConfiguration, DefaultsAfterCreation) {
    PinnedEnvironment pinned("it_IT", "Europe/Rome", Date{1'700'000'000});
    struct Case {
        std::optional<std::string> root;
        std::optional<std::string> datafile;
        std::optional<std::string> progress;
        std::string expectedRoot;
    };
    // No root and a text that isn't a URL both fall back to backendRootURL; datafile and progress
    // name pass through unchanged.
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, riri::backendRootURL()},
        {std::nullopt, "world.json", "LOADPROGRESS_NOTIFICATION", riri::backendRootURL()},
        {riri::backendBaseURL(), std::nullopt, std::nullopt, riri::backendBaseURL()},
        // Not a URL: the bare host, as without a root.
        {"not a url", "tsunami.json", std::nullopt, riri::backendRootURL()},
    };
    for (const auto& c : cases) {
        const auto configuration =
            RiridodoriConfiguration::fromBaseURL(c.root, c.datafile, c.progress);
        SCOPED_TRACE(c.root.value_or("(none)"));
        EXPECT_EQ(configuration.baseURL.absoluteString(), c.expectedRoot);
        EXPECT_EQ(configuration.datafile, c.datafile);
        EXPECT_EQ(configuration.progressNotification, c.progress);
        // Defaults: 4000 results, scope "any", every search filter empty and extended mode off.
        EXPECT_EQ(configuration.maxResults, 4000u);
        EXPECT_EQ(configuration.scope, "any");
        EXPECT_FALSE(configuration.extendedMode);
        EXPECT_FALSE(configuration.search_byDate);
        EXPECT_FALSE(configuration.search_byCircularRegion);
        EXPECT_FALSE(configuration.search_byTerritoryCode);
        EXPECT_FALSE(configuration.search_byAgency);
        EXPECT_FALSE(configuration.search_byMapCoordinates);
        // The configuration holds the app-group suite, the same one setUnits writes to.
        ASSERT_TRUE(configuration.sharedDefaults());
        EXPECT_EQ(configuration.sharedDefaults()->suiteName(), "group.org.orvandi.Riridodori");
    }
    EXPECT_TRUE(riri::backendBaseURL().ends_with("/quakeapi/v3/"));
}

TEST(RiridodoriConfiguration, CopiesAreIndependent) {
    PinnedEnvironment pinned("en_US", "UTC", Date{1'700'000'000});
    auto original = RiridodoriConfiguration::fromBaseURL(riri::backendBaseURL());
    original.search_byTerritoryCode = "IT";
    // Copied before any change, so every field below checks that later edits of original don't
    // reach kept.
    const auto kept = original;

    original.maxResults = 8000;
    original.search_byTerritoryCode = "GR";
    original.search_byAgency = "emsc";
    original.search_byDate = platform::core::DateInterval{Date{1}, Date{2}};
    original.search_byCircularRegion = platform::location::CircularRegion{{45, 9}, 100'000};
    original.search_byMapCoordinates = MapBoundsSearch{{46, 6}, {36, 19}, 2.5f};
    original.scope = "IT";
    original.extendedMode = true;
    original.datafile = "world0.json";

    EXPECT_EQ(kept.maxResults, 4000u);
    EXPECT_EQ(kept.search_byTerritoryCode, "IT");
    EXPECT_FALSE(kept.search_byAgency);
    EXPECT_FALSE(kept.search_byDate);
    EXPECT_FALSE(kept.search_byCircularRegion);
    EXPECT_FALSE(kept.search_byMapCoordinates);
    EXPECT_EQ(kept.scope, "any");
    EXPECT_FALSE(kept.extendedMode);
    EXPECT_FALSE(kept.datafile);
    // Unlike the search fields, the defaults suite is shared by both copies, so the pointers
    // compare equal.
    EXPECT_EQ(kept.sharedDefaults(), original.sharedDefaults()) << "one suite, shared";
    EXPECT_EQ(original.search_byMapCoordinates->magnitude, 2.5f);
}

TEST(RiridodoriConfiguration, NoSuiteWhenThePlatformRefusesIt) {
    PinnedEnvironment pinned("en_US", "UTC", Date{1'700'000'000});
    // A home that is a file: no folder for the app group can be made below it.
    const std::string blocked = ::testing::TempDir() + "riri-config-blocked";
    std::ofstream(blocked) << "x";
    ::setenv("RIRIDODORI_HOME", blocked.c_str(), 1);
    // Without this reset a suite cached under the pinned home could be returned instead of trying
    // the blocked home.
    platform::core::UserDefaults::resetSharedInstancesForTesting();

    // Creation still succeeds without a suite, and the root falls back as with no argument.
    const auto configuration = RiridodoriConfiguration::fromBaseURL();
    EXPECT_FALSE(configuration.sharedDefaults());
    EXPECT_EQ(configuration.baseURL.absoluteString(), riri::backendRootURL());
    // Runs even when a check above fails, since EXPECT checks don't return early.
    std::remove(blocked.c_str());
}
