/*
 * Tests how internal territory keys become text for the device's locale and region, and how
 * regionalCountryName renames a few country names by region. Each case sets both values through
 * useLocale before converting, because the result depends on the two together.
 */
#include <gtest/gtest.h>

#include "model/intents/country_names.hpp"
#include "platform/core/region_names.hpp"
#include "search/region_keys.hpp"
#include "tests/search/search_fixture.hpp"

namespace riri {
namespace {

using testing::SearchTest;

class RegionKeysTest : public SearchTest {};

// A null region means a locale with no region code; a null or empty key is passed through
// unchanged.
struct KeyCase {
    const char* locale;
    std::optional<std::string> region;
    std::optional<std::string> key;
    std::optional<std::string> shown;
};

TEST_F(RegionKeysTest, VocabularyInSeveralLocales) {
    // Bare codes such as "IT" and unknown words such as "Roma" come back as given, while named
    // keys such as "Mondo" are translated. A "|" prefix marks a continent, a subdivision or a
    // country code shown by its localized name; "|current", a lone "|" and unnamed codes such as
    // "|QQ" come back unchanged. The Taiwan rows show that the region as well as the locale
    // decides: zh_TW gives different text with region CN than with TW.
    const std::vector<KeyCase> cases{
        {"en_US", "US", std::nullopt, std::nullopt},
        {"en_US", "US", "", ""},
        {"en_US", "US", "IT", "IT"},
        {"en_US", "US", "FR", "FR"},
        {"en_US", "US", "Mondo", "World"},
        {"en_US", "US", "Italia", "Italy"},
        {"en_US", "US", "|Europa", "Europe"},
        {"en_US", "US", "|Nordamerica", "North America"},
        {"en_US", "US", "|L48", "US - Lower 48"},
        {"en_US", "US", "US-CA", "US-CA"},
        {"en_US", "US", "|US-CA", "California"},
        {"en_US", "US", "|CA-QC", "Quebec"},
        {"en_US", "US", "|current", "|current"},
        {"en_US", "US", "|FR", "France"},
        {"en_US", "US", "|QQ", "|QQ"},
        {"en_US", "US", "|", "|"},
        {"en_US", "US", "|ZZZ", "|ZZZ"},
        {"en_US", "US", "Roma", "Roma"},
        {"it_IT", "IT", "|FR", "Francia"},
        {"it_IT", "IT", "|IT", "Italia"},
        {"el_GR", "GR", "|FR", "Γαλλία"},
        {"ko", std::nullopt, "|KR", "대한민국"},
        {"zh_CN", "CN", "|TW", "台湾省 (中华人民共和国)"},
        {"en_CN", "CN", "|TW", "Taiwan, Province of China"},
        {"zh_TW", "CN", "|TW", platform::core::localizedRegionName("TW", "zh_TW")},
        {"zh_TW", "TW", "|TW", "台灣"},
        {"en_US", "US", "|TW", "Taiwan"},
    };
    for (const auto& c : cases) {
        useLocale(c.locale, c.region);
        EXPECT_EQ(internal2localized(c.key), c.shown)
            << c.locale << " " << c.key.value_or("(none)");
    }
}

TEST_F(RegionKeysTest, RenamesFollowTheDeviceRegion) {
    // The locale data calls MK "North Macedonia": only the exact old name is renamed, so the
    // rename shows only where a locale still gives it.
    useLocale("en_GR", "GR");
    const auto greek = internal2localized("|MK");
    EXPECT_EQ(greek, platform::core::localizedRegionName("MK", "en_GR"));
    EXPECT_NE(greek, "|MK");
    // In region GR the exact name "Macedonia" becomes "F.Y.R.O.M.", in IT it stays as it is, and
    // with no region "Taiwan" stays as it is.
    EXPECT_EQ(regionalCountryName("Macedonia"), "F.Y.R.O.M.");
    useLocale("it_IT", "IT");
    EXPECT_EQ(regionalCountryName("Macedonia"), "Macedonia");
    useLocale("en", std::nullopt);
    EXPECT_EQ(regionalCountryName("Taiwan"), "Taiwan");
}

}  // namespace
}  // namespace riri
