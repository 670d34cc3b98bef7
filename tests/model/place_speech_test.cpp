/*
 * Table-driven checks of formatPlaceName, which turns a place text with province code, distance
 * and direction into a spoken Italian phrase or nullopt, and of placeLanguageCode, which maps
 * agency names to language codes.
 */
#include <gtest/gtest.h>

#include "model/place_speech.hpp"

namespace riri {
namespace {

TEST(PlaceSpeech, SpokenPlaceTexts) {
    // Unknown direction letters ("XY"), a three-letter direction without a distance, a missing
    // province and a lowercase province code all give no phrase.
    const std::vector<std::pair<const char*, std::optional<std::string>>> cases{
        {"Norcia (PG), 5 km NW", "5 km ad nordovest di Norcia"},
        {"Roma (RM), 12 km NNE", "12 km NNE Roma"},
        {"N Roma (RM)", "a nord di Roma"},
        {"SE Campi Flegrei (NA)", "ad sudest di Campi Flegrei"},
        {"XY Roma (RM)", std::nullopt},
        {"NNE Roma (RM)", std::nullopt},
        {"Roma", std::nullopt},
        {"Norcia (pg), 5 km NW", std::nullopt},
    };
    for (const auto& [text, spoken] : cases) {
        EXPECT_EQ(formatPlaceName(text), spoken) << text;
    }
}

TEST(PlaceSpeech, LanguagesOfAgencies) {
    const std::vector<std::pair<const char*, const char*>> cases{
        {"ingv", "it"}, {"ceic", "zh"}, {"cedc", "zh"}, {"inpres", "es"}, {"csn", "es"},
        {"zamg", "de"}, {"kma", "ko"},  {"usgs", "en"}, {"INGV", "en"},   {"", "en"}};
    for (const auto& [agency, language] : cases) {
        EXPECT_EQ(placeLanguageCode(agency), language) << agency;
    }
}

}  // namespace
}  // namespace riri
