/*
 * Checks three things. First, how stored territory-filter texts become a kind with country and
 * state parts. Second, how magnitudes pass the list's segments. Third, how a chosen territory
 * turns into a recent-events shortcut with its territory code, its country name with an article,
 * and its spoken phrase. The shortcut cases run in the app environment because the near-device
 * choice reads the GPS country and name from the app group.
 */
#include <gtest/gtest.h>

#include "lists/recent_events_donation.hpp"
#include "lists/territory_filter.hpp"
#include "tests/app/app_test_environment.hpp"

namespace riri {
namespace {

using Kind = TerritoryFilter::Kind;

// Continents keep their leading "|" in the country part, and a state text splits at the dash. Any
// text that follows no form falls back to the whole world with empty parts: empty, a lone bar, a
// trailing dash, spaces, non-ASCII letters, or 200 letters.
TEST(TerritoryFilterTest, StoredTextsAndWhatTheyMean) {
    struct Case {
        std::optional<std::string> stored;
        Kind kind;
        const char* country;
        const char* state;
    };
    const Case cases[] = {
        {std::nullopt, Kind::world, "", ""},
        {"Mondo", Kind::world, "", ""},
        {"|current", Kind::nearDevice, "", ""},
        {"|Europa", Kind::continent, "|Europa", ""},
        {"US-CA", Kind::state, "US", "CA"},
        {"CA-QC", Kind::state, "CA", "QC"},
        {"US", Kind::territory, "US", ""},
        {"GBR", Kind::territory, "GBR", ""},
        // Texts that follow no form read as the whole world.
        {"", Kind::world, "", ""},
        {"|", Kind::world, "", ""},
        {"US-", Kind::world, "", ""},
        {"I T", Kind::world, "", ""},
        {"|Eur opa", Kind::world, "", ""},
        {"Itàlia", Kind::world, "", ""},
        {std::string(200, 'A'), Kind::world, "", ""},
    };
    for (const auto& c : cases) {
        const auto filter = TerritoryFilter::parse(c.stored);
        const std::string label = c.stored.value_or("(absent)");
        EXPECT_EQ(filter.kind, c.kind) << label;
        EXPECT_EQ(filter.country, c.country) << label;
        EXPECT_EQ(filter.state, c.state) << label;
    }
}

// Segment 1 passes 3.95 but not 3.9. A segment number beyond the known ones passes even a negative
// magnitude, while NaN fails even segment 0.
TEST(TerritoryFilterTest, MagnitudeSegments) {
    EXPECT_TRUE(passesMagnitude(3.95f, 1));
    EXPECT_FALSE(passesMagnitude(3.9f, 1));
    EXPECT_TRUE(passesMagnitude(4.95f, 2));
    EXPECT_TRUE(passesMagnitude(0.0f, 0));
    EXPECT_TRUE(passesMagnitude(-0.05f, 7)) << "an unknown segment shows everything";
    EXPECT_FALSE(passesMagnitude(std::numeric_limits<float>::quiet_NaN(), 0));
}

// Continents map to "@" plus two letters, and countries pass through unchanged. Some country names
// gain an article. A Korean phrase puts the country first, and an empty language falls back to
// English.
TEST(RecentEventsDonationTest, TerritoryCodesNamesAndPhrases) {
    EXPECT_EQ(intentTerritoryCode("|Asia"), "@AS");
    EXPECT_EQ(intentTerritoryCode("|Antarctica"), "@AN");
    EXPECT_EQ(intentTerritoryCode("IT"), "IT");
    EXPECT_EQ(phraseCountryName("United States"), "the United States");
    EXPECT_EQ(phraseCountryName("Egyesült Államokban"), "az Egyesült Államokban");
    EXPECT_EQ(phraseCountryName("Italy"), "Italy");
    EXPECT_EQ(recentEventsPhrase("Italy", "en"), "What are the latest earthquakes in Italy?");
    EXPECT_EQ(recentEventsPhrase("Italy", ""), "What are the latest earthquakes in Italy?");
    EXPECT_EQ(recentEventsPhrase("Italy", "ko"), "Italy What are the latest earthquakes in?");
}

class DonationShortcutTest : public testing::AppTest {};

// "|current" takes the code and name stored for the GPS position rather than the label it was
// given. An empty code or an empty name gives no intent.
TEST_F(DonationShortcutTest, TheIntentOfAChoice) {
    auto intent = recentEventsShortcut("US", "United States");
    ASSERT_TRUE(intent);
    EXPECT_EQ(intent->territoryCode(), "US");
    EXPECT_EQ(intent->countryLocalizedName(), "the United States");
    EXPECT_EQ(intent->suggestedInvocationPhrase(),
              "What are the latest earthquakes in the United States?");

    appGroup()->set("State.gps.cc", std::string("IT"));
    appGroup()->set("State.gps.countryName", std::string("Italy"));
    auto nearby = recentEventsShortcut("|current", "Within 300 km");
    ASSERT_TRUE(nearby);
    EXPECT_EQ(nearby->territoryCode(), "IT");
    EXPECT_EQ(nearby->countryLocalizedName(), "Italy");

    EXPECT_FALSE(recentEventsShortcut("", "Italy"));
    EXPECT_FALSE(recentEventsShortcut("IT", ""));
}

}  // namespace
}  // namespace riri
