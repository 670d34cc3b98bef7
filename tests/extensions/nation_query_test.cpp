/*
 * Tests how the nation_query IntentHandler offers countries for the country parameter.
 * countryOptions lists each region code once, with its name in the current locale, ordered by the
 * code points of the NFC form. countriesFromNames sets apart codes that share a name,
 * defaultCountry follows the settings' region, and resolution reports needsValue or success.
 * NationQueryTest replaces PlatformSettings for each case.
 */
#include <gtest/gtest.h>

#include <set>

#include "extensions/nation_query/intent_handler.hpp"
#include "platform/core/region_names.hpp"
#include "tests/extensions/extension_fixture.hpp"

namespace riri {
namespace {

using nationquery::IntentHandler;
using testing::ExtensionTest;

class NationQueryTest : public ExtensionTest {
  protected:
    // Replaces the whole settings object, so any field not set here goes back to its default.
    void setLocale(const std::string& identifier, std::optional<std::string> region) {
        platform::core::PlatformSettings settings;
        settings.localeIdentifier = identifier;
        settings.regionCode = std::move(region);
        platform::core::PlatformSettings::set(settings);
    }
    // Searches linearly by code and returns nullopt when the code is not listed.
    std::optional<std::string> nameOf(const std::string& code) {
        for (const auto& country : IntentHandler::countryOptions().allItems()) {
            if (country.identifier() == code) {
                return country.displayString();
            }
        }
        return std::nullopt;
    }
};

TEST_F(NationQueryTest, EveryCodeOnceInCodePointOrder) {
    for (const char* locale : {"en_US", "it_IT", "de_DE", "sv_SE", "ja_JP"}) {
        SCOPED_TRACE(locale);
        setLocale(locale, std::nullopt);
        const auto collection = IntentHandler::countryOptions();
        EXPECT_FALSE(collection.hasSectionTitles());
        const auto countries = collection.allItems();
        // Requiring more than 200 entries keeps an empty or truncated list from passing the order
        // checks trivially.
        ASSERT_GT(countries.size(), 200u);
        std::set<std::string> codes;
        for (std::size_t i = 0; i < countries.size(); ++i) {
            // set::insert reports false for a repeat, so any duplicate code fails here.
            EXPECT_TRUE(codes.insert(*countries[i].identifier()).second);
            if (i > 0) {
                // A name must not sort before the one before it under codePointLessNFC; equal
                // neighbours pass.
                EXPECT_FALSE(platform::core::codePointLessNFC(countries[i].displayString(),
                                                              countries[i - 1].displayString()))
                    << countries[i - 1].displayString() << " / " << countries[i].displayString();
            }
        }
    }
    // Code points, not the language's collation: the Swedish "Åland" comes after "Zambia",
    // and "Österrike" after both.
    setLocale("sv_SE", std::nullopt);
    const auto countries = IntentHandler::countryOptions().allItems();
    auto position = [&](const std::string& code) {
        for (std::size_t i = 0; i < countries.size(); ++i) {
            if (countries[i].identifier() == code) {
                return i;
            }
        }
        // A code that is not found gets countries.size(), which is past every real position.
        return countries.size();
    };
    // In code point order, Z (U+005A) comes before Å (U+00C5), which comes before Ö (U+00D6).
    EXPECT_LT(position("ZM"), position("AX"));
    EXPECT_LT(position("AX"), position("AT"));
}

TEST_F(NationQueryTest, CodesSharingANameKeepTheirCodesAndAreToldApart) {
    // The two Åland spellings differ as bytes: the first is the composed Å, the second is A
    // followed by a combining ring. Both normalize to the same NFC form.
    const auto countries = IntentHandler::countriesFromNames({{"CG", "Congo"},
                                                              {"CD", "Congo"},
                                                              {"AX", "\u00c5land"},
                                                              {"AT", "Austria"},
                                                              {"XX", "zeta"},
                                                              {"ZZ", "A\u030aland"}});
    std::vector<std::pair<std::string, std::string>> listed;
    for (const auto& country : countries) {
        listed.emplace_back(*country.identifier(), country.displayString());
    }
    // Capitals, then lower case, then accented letters; a decomposed Å sorts as the composed
    // one, equal keys by code.
    const std::vector<std::pair<std::string, std::string>> expected{
        {"AT", "Austria"}, {"CD", "Congo (CD)"}, {"CG", "Congo (CG)"},
        {"XX", "zeta"},    {"AX", "\u00c5land"}, {"ZZ", "A\u030aland"}};
    // The shared name Congo gets each code appended in parentheses, ordered CD then CG. Lower-case
    // "zeta" (z is U+007A) falls between the capitals and Å. The two Åland entries tie after NFC,
    // so AX, the smaller code, comes first.
    EXPECT_EQ(listed, expected);
}

TEST_F(NationQueryTest, RegionalNames) {
    // The same code TW gets a different name for each pairing of locale and region; the long forms
    // appear only where the locale identifier itself ends in CN.
    setLocale("zh_CN", "CN");
    EXPECT_EQ(nameOf("TW"), "台湾省 (中华人民共和国)");
    setLocale("en_CN", "CN");
    EXPECT_EQ(nameOf("TW"), "Taiwan, Province of China");
    setLocale("zh_Hans_TW", "CN");
    EXPECT_EQ(nameOf("TW"), "台湾");
    setLocale("en_US", "US");
    EXPECT_EQ(nameOf("TW"), "Taiwan");
    // The locale data names MK "North Macedonia": only the exact old name is renamed.
    setLocale("en_GR", "GR");
    EXPECT_EQ(nameOf("MK"), platform::core::localizedRegionName("MK", "en_GR"));
}

TEST_F(NationQueryTest, DefaultCountryAndResolution) {
    setLocale("it_IT", "IT");
    EXPECT_EQ(IntentHandler::defaultCountry().identifier(), "IT");
    EXPECT_EQ(IntentHandler::defaultCountry().displayString(), "Italia");
    // With no region in the settings, defaultCountry falls back to US.
    setLocale("en", std::nullopt);
    EXPECT_EQ(IntentHandler::defaultCountry().identifier(), "US");
    EXPECT_EQ(IntentHandler::defaultCountry().displayString(), "United States");

    auto handler = std::make_shared<IntentHandler>();
    SelectNationQuery intent;
    // The handler returns itself as the handler for a SelectNationQuery.
    EXPECT_EQ(handler->handlerForIntent(intent), handler);
    std::optional<CountryResolutionResult> result;
    // An intent with no country resolves as needsValue; once a country is set, it resolves as
    // success carrying exactly that one country.
    handler->resolveCountryForSelectCountry(intent, [&](auto answer) { result = answer; });
    EXPECT_EQ(result->kind(), platform::intents::ResolutionKind::needsValue);
    const Country chosen("FR", "France", std::nullopt);
    intent.setCountry(chosen);
    handler->resolveCountryForSelectCountry(intent, [&](auto answer) { result = answer; });
    EXPECT_EQ(result->kind(), platform::intents::ResolutionKind::success);
    ASSERT_EQ(result->countries().size(), 1u);
    EXPECT_EQ(result->countries().front(), chosen);
}

}  // namespace
}  // namespace riri
