// The offline reverse geocoder on the Natural Earth data.

#include <gtest/gtest.h>

#include "platform/location/gazetteer.hpp"
#include "platform/location/geocoder.hpp"
#include "tests/app/app_test_environment.hpp"

#include <filesystem>

namespace riri::testing {
namespace {

namespace location = platform::location;

class GeocoderTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        const std::filesystem::path basemap = RIRI_SHARED_DATA "/basemap";
        if (!std::filesystem::exists(basemap / location::Gazetteer::kCountriesFile)) {
            GTEST_SKIP() << "no Natural Earth data";
        }
        location::Gazetteer::setSharedDirectoryForTesting(basemap.string());
    }
    void TearDown() override {
        location::Gazetteer::setSharedDirectoryForTesting(std::nullopt);
        AppTest::TearDown();
    }

    static std::vector<location::Placemark> at(double lat, double lon) {
        location::Location where;
        where.coordinate = {lat, lon};
        return location::Geocoder::placemarksAt(where);
    }
};

TEST_F(GeocoderTest, CountryAndNearbyLocality) {
    auto rome = at(41.9, 12.5);
    ASSERT_EQ(rome.size(), 1U);
    EXPECT_EQ(rome[0].isoCountryCode, "IT");
    EXPECT_EQ(rome[0].country, "Italy");
    EXPECT_EQ(rome[0].locality, "Rome");

    auto taiwan = at(23.7, 121.0);
    ASSERT_EQ(taiwan.size(), 1U);
    EXPECT_EQ(taiwan[0].isoCountryCode, "TW");
}

TEST_F(GeocoderTest, FarFromAnyPlaceThereIsNoLocality) {
    auto sahara = at(23.0, 12.0);
    ASSERT_EQ(sahara.size(), 1U);
    EXPECT_TRUE(sahara[0].isoCountryCode.has_value());
    EXPECT_EQ(sahara[0].locality, std::nullopt);
}

TEST_F(GeocoderTest, OpenSeaAndMissingDataGiveNoPlacemark) {
    EXPECT_TRUE(at(0.0, -140.0).empty());
    location::Gazetteer::setSharedDirectoryForTesting((home_ / "missing").string());
    EXPECT_TRUE(at(41.9, 12.5).empty());
}

TEST_F(GeocoderTest, AnswerComesOnTheMainQueue) {
    bool answered = false;
    location::Location where;
    where.coordinate = {41.9, 12.5};
    location::Geocoder().reverseGeocodeLocation(where, [&](auto placemarks, auto error) {
        answered = true;
        EXPECT_TRUE(placemarks && placemarks->size() == 1);
        EXPECT_FALSE(error);
    });
    EXPECT_FALSE(answered);
    runUntilIdle();
    EXPECT_TRUE(answered);
}

}  // namespace
}  // namespace riri::testing
