/*
 * Tests PlatformSettings. fromEnvironment reads the locale, time zone and RIRIDODORI_* overrides
 * and drops values that do not fit. The effective region and metric flag follow the locale unless
 * set explicitly, and current and set exchange whole copies across threads. Each test first clears
 * every variable that is read, so the host's environment cannot leak into the results.
 */
#include "platform/core/platform_settings.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "tests/platform/core/scoped_environment.hpp"

using platform::core::DeviceIdiom;
using platform::core::PlatformSettings;
using platform::core::testing::ScopedEnvironment;

namespace {

/// Clears every variable that fromEnvironment reads.
void clearAll(ScopedEnvironment& environment) {
    for (const char* name :
         {"LC_ALL", "LC_MESSAGES", "LANG", "TZ", "RIRIDODORI_REGION", "RIRIDODORI_LANGUAGES",
          "RIRIDODORI_IDIOM", "RIRIDODORI_OS_VERSION", "RIRIDODORI_CALENDAR"}) {
        environment.set(name, std::nullopt);
    }
}

}  // namespace

TEST(PlatformSettings, ReadsTheEnvironment) {
    ScopedEnvironment environment;
    clearAll(environment);
    environment.set("LANG", "en_GB.UTF-8");
    environment.set("LC_MESSAGES", "it_IT.UTF-8@euro");
    environment.set("TZ", ":Europe/Rome");
    environment.set("RIRIDODORI_REGION", "ch");
    environment.set("RIRIDODORI_LANGUAGES", "it-IT, en-US,,../x");
    environment.set("RIRIDODORI_IDIOM", "tablet");
    environment.set("RIRIDODORI_OS_VERSION", "15.2");

    PlatformSettings settings = PlatformSettings::fromEnvironment();
    // "it_IT.UTF-8@euro" loses its encoding and modifier, ":Europe/Rome" loses its leading colon,
    // and "ch" is upper-cased to "CH".
    EXPECT_EQ(settings.localeIdentifier, "it_IT") << "LC_MESSAGES comes before LANG";
    EXPECT_EQ(settings.timeZoneIdentifier, "Europe/Rome");
    EXPECT_EQ(settings.regionCode, "CH");
    // Entries are trimmed of spaces, and the empty entry and "../x" are dropped, leaving two
    // languages.
    EXPECT_EQ(settings.preferredLanguages, (std::vector<std::string>{"it-IT", "en-US"}));
    EXPECT_EQ(settings.idiom, DeviceIdiom::tablet);
    EXPECT_EQ(settings.osVersion, "15.2");
}

TEST(PlatformSettings, IgnoresValuesThatDoNotFit) {
    ScopedEnvironment environment;
    clearAll(environment);
    environment.set("LC_ALL", "C.UTF-8");
    environment.set("LANG", "it_IT.UTF-8");  // LC_ALL wins even when it names no language
    environment.set("TZ", "Not/AZone");
    environment.set("RIRIDODORI_REGION", "../etc");
    environment.set("RIRIDODORI_IDIOM", "watch");
    environment.set("RIRIDODORI_OS_VERSION", "fifteen");

    PlatformSettings settings = PlatformSettings::fromEnvironment();
    PlatformSettings defaults;
    EXPECT_EQ(settings.localeIdentifier, defaults.localeIdentifier);
    // An unknown zone is replaced by some other zone, never by an empty string.
    EXPECT_FALSE(settings.timeZoneIdentifier.empty());
    EXPECT_NE(settings.timeZoneIdentifier, "Not/AZone");
    // A region holding a path is dropped, an unknown idiom falls back to phone and a non-numeric
    // version keeps the default. With the language list unset, the result is "en-US" alone.
    EXPECT_FALSE(settings.regionCode);
    EXPECT_EQ(settings.idiom, DeviceIdiom::phone);
    EXPECT_EQ(settings.osVersion, defaults.osVersion);
    EXPECT_EQ(settings.preferredLanguages, std::vector<std::string>{"en-US"});
}

TEST(PlatformSettings, RegionAndUnitsFollowTheLocale) {
    struct Case {
        const char* locale;
        std::optional<std::string> region;
        std::optional<std::string> effectiveRegion;
        bool metric;
    };
    // The effective region is the part after the underscore unless regionCode is set, and a bare
    // "it" has none. An explicit region also decides the metric flag, which is false for US and LR
    // in these cases.
    const Case cases[] = {
        {"it_IT", std::nullopt, "IT", true},
        {"en_US", std::nullopt, "US", false},
        {"en_LR", std::nullopt, "LR", false},
        {"en_GB", std::nullopt, "GB", true},
        {"it", std::nullopt, std::nullopt, true},
        {"it_IT", "US", "US", false},
        {"en_US", "IT", "IT", true},
    };
    for (const auto& c : cases) {
        PlatformSettings settings;
        settings.localeIdentifier = c.locale;
        settings.regionCode = c.region;
        EXPECT_EQ(settings.effectiveRegionCode(), c.effectiveRegion) << c.locale;
        EXPECT_EQ(settings.effectiveUsesMetricSystem(), c.metric) << c.locale;
    }
    PlatformSettings overridden;
    overridden.localeIdentifier = "en_US";
    // An explicit usesMetricSystem wins over what the US locale would give.
    overridden.usesMetricSystem = true;
    EXPECT_TRUE(overridden.effectiveUsesMetricSystem());
}

TEST(PlatformSettings, CurrentIsACopyThatWritersReplaceWhole) {
    PlatformSettings saved = PlatformSettings::current();
    PlatformSettings a;
    a.localeIdentifier = "it_IT";
    a.timeZoneIdentifier = "Europe/Rome";
    PlatformSettings b;
    b.localeIdentifier = "ja_JP";
    b.timeZoneIdentifier = "Asia/Tokyo";

    // The writer alternates two settings whose locale and zone belong together. A reader that got
    // one field from a and the other from b would fail, so current must return a consistent whole
    // copy.
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i) {
            PlatformSettings::set(i % 2 == 0 ? a : b);
        }
    });
    for (int i = 0; i < 2000; ++i) {
        PlatformSettings seen = PlatformSettings::current();
        if (seen.localeIdentifier == "it_IT") {
            EXPECT_EQ(seen.timeZoneIdentifier, "Europe/Rome");
        } else if (seen.localeIdentifier == "ja_JP") {
            EXPECT_EQ(seen.timeZoneIdentifier, "Asia/Tokyo");
        }
    }
    writer.join();
    // Restores the process-wide settings so later tests see what they had before.
    PlatformSettings::set(saved);
}
