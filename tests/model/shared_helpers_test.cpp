// Run-once tokens, random integers and the supported language code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/run_once.hpp"
#include "model/value_helpers.hpp"
#include "platform/core/platform_settings.hpp"

namespace riri {
namespace {

TEST(SharedHelpersTest, RunOnceRunsEachExactTokenOnce) {
    std::vector<std::string> ran;
    // Tokens compare exactly: the repeats of "test.once.a" don't run again, while "test.once.A"
    // differs by case and runs.
    for (const char* token : {"test.once.a", "test.once.a", "test.once.A", "test.once.a"}) {
        DispatchQueue::once(token, [&ran, token] { ran.emplace_back(token); });
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"test.once.a", "test.once.A"}));

    // A block may use another token without waiting on itself.
    int inner = 0;
    // The outer block runs a once with a different token; it must complete and run the inner block
    // a single time.
    DispatchQueue::once("test.once.outer",
                        [&] { DispatchQueue::once("test.once.inner", [&] { ++inner; }); });
    EXPECT_EQ(inner, 1);
}

TEST(SharedHelpersTest, RandomIntegersStayInTheirClosedRange) {
    EXPECT_EQ(randomInteger(7, 7), 7);
    bool sawLower = false;
    bool sawUpper = false;
    // 2000 draws over four values make it very unlikely that either end is never seen.
    for (int i = 0; i < 2000; ++i) {
        const int value = randomInteger(0, 3);
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 3);
        sawLower |= value == 0;
        sawUpper |= value == 3;
    }
    EXPECT_TRUE(sawLower && sawUpper);
    // Bounds given in reverse order still yield a value in [2, 5].
    const int swapped = randomInteger(5, 2);
    EXPECT_TRUE(swapped >= 2 && swapped <= 5);
}

TEST(SharedHelpersTest, SupportedLanguageCodeOfTheFirstPreferredLanguage) {
    struct Case {
        std::vector<std::string> languages;
        const char* code;
    };
    const Case cases[] = {
        {{"it-IT", "en-US"}, "it"},
        {{"pt-BR"}, "pt"},
        {{"ja-JP"}, "en"},  // the list holds "jp", which no language tag starts with
        {{"jp"}, "jp"},
        {{"en-GB"}, "en"},
        {{"zh-Hans-CN"}, "zh"},
        {{"sv-SE", "it-IT"}, "en"},  // only the first language counts
        {{"i"}, "en"},
        {{}, "en"},
    };
    for (const auto& c : cases) {
        // Each case replaces the whole settings, so only preferredLanguages differs from the
        // defaults.
        platform::core::PlatformSettings settings;
        settings.preferredLanguages = c.languages;
        platform::core::PlatformSettings::set(settings);
        EXPECT_EQ(supportedLanguageCode(), c.code) << (c.languages.empty() ? "" : c.languages[0]);
    }
    // Restores default settings so later tests don't see the last case's empty language list.
    platform::core::PlatformSettings::set(platform::core::PlatformSettings{});
}

}  // namespace
}  // namespace riri
