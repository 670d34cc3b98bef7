/*
 * Tests the gazetteer loaded from the shared basemap folder, and the distance function it builds
 * on. The fixture loads that folder once for the whole suite into a shared const Gazetteer that
 * every TEST_F reads, so the tests depend on the shipped data, not on each other. Search matches a
 * whole word from its start, ignoring case, surrounding space and accents. Countries are found by
 * two-letter code or full name, and each has an area given as a centre and a radius in metres. A
 * missing folder gives an empty gazetteer that answers every query with nothing.
 */
#include "platform/location/gazetteer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/location/geodesy.hpp"

namespace platform::location {
namespace {

const std::string kBasemap = std::string(RIRI_SHARED_DATA) + "/basemap";

class GazetteerTest : public ::testing::Test {
  protected:
    // SetUpTestSuite runs once before the suite's first test, so the data is parsed once; the
    // static inline member keeps the result for every later test.
    static void SetUpTestSuite() { gazetteer = Gazetteer::load(kBasemap); }
    static inline std::shared_ptr<const Gazetteer> gazetteer;
};

TEST_F(GazetteerTest, ReadsThePlacesAndCountriesOfNaturalEarth) {
    EXPECT_GT(gazetteer->places().size(), 7000u);
    EXPECT_GT(gazetteer->countries().size(), 200u);
    const auto* italy = gazetteer->country("IT");
    ASSERT_NE(italy, nullptr);
    EXPECT_EQ(italy->name, "Italy");
    EXPECT_EQ(italy->continent, "Europe");
    // Here ISO_A2 holds a value that is not a two-letter code, so TW can only be found through the
    // ISO_A2_EH field.
    ASSERT_NE(gazetteer->country("TW"), nullptr) << "ISO_A2 \"CN-TW\" falls back to ISO_A2_EH";
}

TEST_F(GazetteerTest, SearchesByPrefixAndWholeWordsBiggestFirst) {
    struct Case {
        const char* query;
        const char* first;
        const char* country;
    };
    // A name that begins with the query comes before one where only a later word matches: "Paulo"
    // gives "Paulo Afonso" first, and "angeles" gives the PH Angeles ahead of Los Angeles.
    const Case cases[] = {
        {"Rome", "Rome", "IT"},          {"rom", "Rome", "IT"},
        {"  ROME  ", "Rome", "IT"},      {"Sao Paulo", "São Paulo", "BR"},
        {"Paulo", "Paulo Afonso", "BR"}, {"Los Ang", "Los Angeles", "US"},
        {"angeles", "Angeles", "PH"},
    };
    for (const auto& c : cases) {
        const auto found = gazetteer->search(c.query, 5);
        ASSERT_FALSE(found.empty()) << c.query;
        EXPECT_EQ(found.front()->name, c.first) << c.query;
        EXPECT_EQ(found.front()->countryCode, c.country) << c.query;
        EXPECT_LE(found.size(), 5u);
    }
    const auto words = gazetteer->search("angeles", 5);
    EXPECT_TRUE(std::any_of(words.begin(), words.end(), [](const auto* place) {
        return place->name == "Los Angeles";
    })) << "a later word matches too, after the names that begin with it";
    // An empty query, one of punctuation only, an unknown word and a piece from a word's middle
    // all give nothing.
    EXPECT_TRUE(gazetteer->search("", 5).empty());
    EXPECT_TRUE(gazetteer->search("!!!", 5).empty());
    EXPECT_TRUE(gazetteer->search("xqzzyv", 5).empty());
    EXPECT_TRUE(gazetteer->search("ngeles", 5).empty()) << "words match from their start only";
}

TEST_F(GazetteerTest, PlacesByIdentifier) {
    const auto found = gazetteer->search("Rome", 1);
    ASSERT_EQ(found.size(), 1u);
    // place() returns the very pointer that search gave, not a copy of the place.
    const auto* again = gazetteer->place(found.front()->identifier);
    ASSERT_EQ(again, found.front());
    EXPECT_NEAR(again->coordinate.latitude, 41.9, 0.1);
    EXPECT_NEAR(again->coordinate.longitude, 12.5, 0.1);
    // An unknown identifier and the empty one both give nullptr.
    EXPECT_EQ(gazetteer->place("ne-999999"), nullptr);
    EXPECT_EQ(gazetteer->place(""), nullptr);
}

TEST_F(GazetteerTest, CountriesByCodeOrNameCoverTheirMainland) {
    struct Case {
        const char* text;
        const char* code;  // none: names no country
        Coordinate centre;
        double minRadius, maxRadius;
    };
    // Code matching ignores case and name matching ignores surrounding space, but a name must be
    // whole: "Ital" names nothing. The radius bounds are metres, so Italy's area must fall between
    // 400 and 900 km.
    const Case cases[] = {
        {"IT", "IT", {42.0, 12.5}, 400'000, 900'000},
        {"it", "IT", {42.0, 12.5}, 400'000, 900'000},
        {" Italy ", "IT", {42.0, 12.5}, 400'000, 900'000},
        // The contiguous states, not Alaska and the islands.
        {"US", "US", {37.0, -96.0}, 2'000'000, 3'500'000},
        {"Ital", nullptr, {}, 0, 0},
        {"", nullptr, {}, 0, 0},
    };
    for (const auto& c : cases) {
        const auto* country = gazetteer->countryNamed(c.text);
        if (c.code == nullptr) {
            EXPECT_EQ(country, nullptr) << c.text;
            continue;
        }
        ASSERT_NE(country, nullptr) << c.text;
        EXPECT_EQ(country->code, c.code);
        // The area is looked up by code separately from the country; "ZZ", which names no country,
        // gives none.
        const auto area = gazetteer->countryArea(country->code);
        ASSERT_TRUE(area) << c.text;
        EXPECT_NEAR(area->center.latitude, c.centre.latitude, 3.0) << c.text;
        EXPECT_NEAR(area->center.longitude, c.centre.longitude, 3.0) << c.text;
        EXPECT_GE(area->radius, c.minRadius) << c.text;
        EXPECT_LE(area->radius, c.maxRadius) << c.text;
    }
    EXPECT_FALSE(gazetteer->countryArea("ZZ"));
}

TEST(GazetteerFilesTest, MissingOrBrokenFilesGiveNoResults) {
    // A nonexistent folder still yields a gazetteer object, just an empty one, so every query
    // below returns nothing instead of failing.
    const auto empty = Gazetteer::load("/nonexistent/folder");
    EXPECT_TRUE(empty->places().empty());
    EXPECT_TRUE(empty->search("Rome", 5).empty());
    EXPECT_EQ(empty->country("IT"), nullptr);
    EXPECT_EQ(empty->nearest({41.9, 12.5}, 50'000), nullptr);
    EXPECT_FALSE(empty->countryAt({41.9, 12.5}));
    EXPECT_FALSE(empty->countryArea("IT"));
}

TEST(GeodesyTest, DistancesOnTheEllipsoid) {
    EXPECT_NEAR(distanceMeters({41.9, 12.5}, {45.46, 9.19}), 477'000.0, 3'000.0);
    // Identical points give exactly zero, while a NaN or a latitude past 90 gives NaN rather than
    // a clamped or wrapped distance.
    EXPECT_EQ(distanceMeters({10, 10}, {10, 10}), 0.0);
    EXPECT_TRUE(std::isnan(distanceMeters({std::nan(""), 0}, {0, 0})));
    EXPECT_TRUE(std::isnan(distanceMeters({91, 0}, {0, 0})));
}

}  // namespace
}  // namespace platform::location
