/*
 * Checks the catalogue converter, which turns a GeoJSON FeatureCollection into a JSON array in the
 * compact list form that BackendResponse reads. Most cases feed the output back through
 * BackendResponse::fromData, so the converter is judged by what the reader accepts. The first
 * three cases read a shared week-long feed file and skip when it is absent; the others build small
 * collections with feature() and collection(). The cases cover newest-first order, repeated copies
 * with shifted times and suffixed ids, the tsunami option, field mapping and skipped features, and
 * the lookups from place to country, state and continent.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <set>
#include <string>

#include "model/backend_response.hpp"
#include "tools/catalogue/catalogue_converter.hpp"

using riri::BackendResponse;
using riri::catalogue::convertFeed;
using riri::catalogue::convertFeedToText;
using riri::catalogue::ConvertOptions;

namespace {

// The path comes from the RIRI_SHARED_DATA build define. The tests that read this file skip rather
// than fail when it is missing.
const std::string kFeedPath =
    std::string(RIRI_SHARED_DATA) + "/catalogue/usgs_all_week_2013-08.geojson";
// The event count and newest origin time the tests expect from that file.
constexpr std::size_t kFeedEvents = 1718;
constexpr double kNewestInFeed = 1376622471.1;

// Wraps the properties in a GeoJSON Point feature. The coordinates default to longitude 10.5,
// latitude 45.25 and depth 7, and a shorter array tests a missing depth or latitude.
std::string feature(const std::string& id, const std::string& properties,
                    const std::string& coordinates = "[10.5,45.25,7]") {
    return R"({"type":"Feature","id":")" + id + R"(","properties":{)" + properties +
           R"(},"geometry":{"type":"Point","coordinates":)" + coordinates + "}}";
}

std::string collection(const std::string& features) {
    return R"({"type":"FeatureCollection","features":[)" + features + "]}";
}

}  // namespace

// Default options turn every feature into an event, and resultsCount equals that count, read from
// a trailing total element. The newest event comes first and its mapped fields are checked. The
// loop then checks that timestamps never rise along the list.
TEST(CatalogueConverter, RealWeekDecodesIntoEveryEvent) {
    const auto feed = riri::catalogue::readFile(kFeedPath);
    if (!feed) {
        GTEST_SKIP() << "shared catalogue not available at " << kFeedPath;
    }
    const auto text = convertFeedToText(*feed, {});
    ASSERT_TRUE(text);
    const auto response = BackendResponse::fromData(*text);
    ASSERT_TRUE(response && response->events);
    ASSERT_EQ(response->events->size(), kFeedEvents);
    EXPECT_EQ(response->resultsCount, static_cast<std::int64_t>(kFeedEvents));

    const auto& newest = *response->events->front();
    EXPECT_EQ(newest.eventID, "nc72050181");
    EXPECT_EQ(newest.agency, "usgs");
    EXPECT_EQ(newest.distretto, "6km W of Cobb, California");
    EXPECT_DOUBLE_EQ(newest.coordinate.latitude, 38.8283);
    EXPECT_DOUBLE_EQ(newest.coordinate.longitude, -122.7947);
    EXPECT_EQ(newest.depth, 2.4);
    EXPECT_FLOAT_EQ(newest.magnitude, 0.5f);
    EXPECT_EQ(newest.mt, "Md");
    EXPECT_DOUBLE_EQ(newest.timestamp.secondsSince1970, kNewestInFeed);
    EXPECT_EQ(newest.geocode_cc, "US");
    EXPECT_EQ(newest.evaluationMode(), "AUTOMATIC");
    EXPECT_EQ(newest.rev, false);
    EXPECT_EQ(newest.link, "http://earthquake.usgs.gov/earthquakes/eventpage/nc72050181");

    for (std::size_t i = 1; i < response->events->size(); ++i) {
        ASSERT_GE((*response->events)[i - 1]->timestamp, (*response->events)[i]->timestamp)
            << "newest first";
    }
}

TEST(CatalogueConverter, RepeatedWeeksStayUniqueAndEndAtTheGivenInstant) {
    const auto feed = riri::catalogue::readFile(kFeedPath);
    if (!feed) {
        GTEST_SKIP() << "shared catalogue not available";
    }
    // Three copies with the newest instant pinned. Each copy repeats the week 7 days further back
    // and gets an id suffix, so the first event of copy 1 is the original id plus -w1, at
    // 1700000000 minus 604800 seconds. All 3 × 1718 ids are distinct.
    ConvertOptions options;
    options.copies = 3;
    options.newestAt = 1700000000.0;
    const auto result = convertFeed(*feed, options);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->listed, 3 * kFeedEvents);
    // result->list is the JSON array itself. It is dumped to text so it goes through the same
    // reading as server data.
    const auto response = BackendResponse::fromData(result->list.dump());
    ASSERT_TRUE(response && response->events);
    ASSERT_EQ(response->events->size(), 3 * kFeedEvents);

    std::set<std::string> ids;
    for (const auto& event : *response->events) {
        ids.insert(event->eventID);
    }
    EXPECT_EQ(ids.size(), 3 * kFeedEvents);
    EXPECT_DOUBLE_EQ(response->events->front()->timestamp.secondsSince1970, 1700000000.0);
    const auto& firstOfSecondCopy = *(*response->events)[kFeedEvents];
    EXPECT_EQ(firstOfSecondCopy.eventID, "nc72050181-w1");
    EXPECT_DOUBLE_EQ(firstOfSecondCopy.timestamp.secondsSince1970, 1700000000.0 - 7 * 86400.0);
}

TEST(CatalogueConverter, TsunamiFlagListsStatements) {
    const auto feed = riri::catalogue::readFile(kFeedPath);
    if (!feed) {
        GTEST_SKIP() << "shared catalogue not available";
    }
    ConvertOptions options;
    // With tsunami set, the output reads as a list of 3 tsunami statements with no events
    // alongside. The first one's id, place, title, country and latitude are taken from its
    // feature.
    options.tsunami = true;
    const auto response = BackendResponse::fromData(*convertFeedToText(*feed, options));
    ASSERT_TRUE(response && response->tsunamis);
    ASSERT_EQ(response->tsunamis->size(), 3u);
    EXPECT_FALSE(response->events);
    const auto& first = *response->tsunamis->front();
    EXPECT_EQ(first.eventID, "usb000j4iz");
    EXPECT_EQ(first.location, "22km S of Blenheim, New Zealand");
    EXPECT_EQ(first.eventTitle, "M6.5 - 22km S of Blenheim, New Zealand");
    EXPECT_EQ(first.geocode_cc, "NZ");
    EXPECT_DOUBLE_EQ(first.coordinate.latitude, -41.7148);
}

TEST(CatalogueConverter, FieldMappingAndSkippedFeatures) {
    // Four features: a full one, one with a null mag, one with an unknown status and only two
    // coordinates, and one with a single coordinate. The null-mag and single-coordinate features
    // are skipped. The two-coordinate one is kept without depth.
    const std::string feed =
        collection(feature("ci1", R"("mag":2,"place":"5km N of Somewhere, Italy","time":1000500,)"
                                  R"("net":"CI","magType":"ml","status":"reviewed","felt":3,)"
                                  R"("ids":",ci1,us2,ci1,","url":"https://example.org/ci1")") +
                   "," + feature("ci2", R"("mag":null,"place":"x","time":1,"net":"ci")") + "," +
                   feature("ci3",
                           R"("mag":1,"place":"Mid-Atlantic Ridge","time":2000,"net":"us",)"
                           R"("status":"deleted")",
                           "[1,2]") +
                   "," + feature("ci4", R"("mag":1,"place":"x","time":3,"net":"ci")", "[1]"));
    const auto result = convertFeed(feed, {});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->listed, 2u);
    EXPECT_EQ(result->skipped, 2u);
    // Feed times are milliseconds, so 1000500 becomes ot_epoch 1000.5. The ids text ,ci1,us2,ci1,
    // loses its blanks, the event's own id and the duplicate, leaving related us2. Reviewed status
    // maps to rs 0,2, and the Italian place gives cc IT and the Europa tag.
    const auto& first = result->list[0];
    EXPECT_EQ(first["e_id"], "ci1") << "newest first";
    EXPECT_EQ(first["agency"], "ingv");
    EXPECT_EQ(first["cc"], "IT");
    EXPECT_EQ(first["cnt"], "|Europa");
    EXPECT_EQ(first["felt"], 3);
    EXPECT_EQ(first["rs"], "0,2");
    EXPECT_EQ(first["related"], "us2");
    EXPECT_EQ(first["mt"], "ml");
    EXPECT_EQ(first["depth"], 7.0);
    EXPECT_DOUBLE_EQ(first["ot_epoch"].get<double>(), 1000.5);
    const auto& second = result->list[1];
    EXPECT_EQ(second["e_id"], "ci3");
    EXPECT_FALSE(second.contains("rs")) << "unknown status";
    EXPECT_FALSE(second.contains("cc")) << "no country named";
    EXPECT_FALSE(second.contains("cnt"));
    EXPECT_FALSE(second.contains("felt"));
    EXPECT_EQ(second["agency"], "usgs");
    EXPECT_FALSE(second.contains("depth"));
    // The last element is the total of listed events, 2, not the 4 features read.
    EXPECT_EQ(result->list.back(), (nlohmann::json{{"total", 2}}));

    // A failure returns nothing and writes a message through the optional error pointer. Four
    // inputs fail: a top-level array, unparsable text, a type other than FeatureCollection, and a
    // NaN newestAt.
    std::string error;
    EXPECT_FALSE(convertFeed("[]", {}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(convertFeed("{", {}, &error));
    EXPECT_FALSE(convertFeed(R"({"type":"Feature","features":[]})", {}, &error));
    ConvertOptions notFinite;
    notFinite.newestAt = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(convertFeed(feed, notFinite, &error));
}

// The country comes from the text after the comma. A US state name, or a state postal code in
// capitals, gives US and the state code, while a country name gives its ISO code. A place with no
// comma can still name a country whole, as Puerto Rico does. An empty tail gives nothing.
TEST(CatalogueConverter, CountryAndStateFromPlace) {
    struct Case {
        const char* place;
        std::optional<std::string> country;
        std::optional<std::string> state;
    };
    const Case cases[] = {
        {"6km W of Cobb, California", "US", "CA"},
        {"10 km NE of Ridgecrest, CA", "US", "CA"},
        {"0km E of Quarry near Mountain Gate (Shasta Res.), CA", "US", "CA"},
        {"6km N of Varnell, Georgia", "US", "GA"},
        {"105km W of Cantwell, Alaska", "US", "AK"},
        {"Washington, District of Columbia", "US", "DC"},
        {"63km SSW of Brooklyn, New Zealand", "NZ", std::nullopt},
        {"12km W of Progreso, Mexico", "MX", std::nullopt},
        {"Puerto Rico", "PR", std::nullopt},
        // A postal code is only ever written in capitals; "Ca" and "XX" name nothing.
        {"near Auburn, Ca", std::nullopt, std::nullopt},
        {"somewhere, XX", std::nullopt, std::nullopt},
        {"Northern Mid-Atlantic Ridge", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"x, ", std::nullopt, std::nullopt},
    };
    for (const auto& [place, country, state] : cases) {
        EXPECT_EQ(riri::catalogue::countryCodeForPlace(place), country) << place;
        EXPECT_EQ(riri::catalogue::stateCodeForPlace(place), state) << place;
    }
}

// A place ending in a state postal code adds st and the North America tag beside cc, while the
// Italian place gets no st. Output is newest first, so the time-2000 feature leads.
TEST(CatalogueConverter, EventsInTheStatesCarryTheirStateCode) {
    const std::string feed =
        collection(feature("nc1", R"("mag":2,"place":"10 km NE of Ridgecrest, CA","time":2000,)"
                                  R"("net":"nc")") +
                   "," +
                   feature("us2", R"("mag":4,"place":"5km N of Somewhere, Italy","time":1000,)"
                                  R"("net":"us")"));
    const auto result = convertFeed(feed, {});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->list[0]["cc"], "US");
    EXPECT_EQ(result->list[0]["st"], "CA");
    EXPECT_EQ(result->list[0]["cnt"], "|Nordamerica");
    EXPECT_FALSE(result->list[1].contains("st"));
}

// Continent tags keep their leading bar and use the backend's spellings. Central American
// countries and Puerto Rico fall under North America, and unknown or empty codes give no tag.
TEST(CatalogueConverter, CountriesFallInTheBackendsContinents) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"IT", "|Europa"},      {"NZ", "|Oceania"},     {"BR", "|Sudamerica"},
        {"US", "|Nordamerica"}, {"GT", "|Nordamerica"}, {"PR", "|Nordamerica"},
        {"JP", "|Asia"},        {"EG", "|Africa"},      {"AQ", "|Antarctica"},
        {"ZZ", std::nullopt},   {"", std::nullopt},
    };
    for (const auto& [code, tag] : cases) {
        EXPECT_EQ(riri::catalogue::continentTagForCountry(code), tag) << code;
    }
}
