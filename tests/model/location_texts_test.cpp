/*
 * Tests the text helpers for locations: coord2DMS and getDouble for raw numbers, usesMetric for
 * the unit choice, and the short and localized strings built from a Location's coordinate,
 * accuracies, altitude, course and speed, plus Google Maps addresses. The at helper builds a
 * Location with only a coordinate set. Each case pins locale, zone and clock with
 * PinnedEnvironment, because metric or imperial output follows the locale unless the units setting
 * overrides it. Negative or NaN readings mark a value as unknown and yield empty text or "Data
 * unavailable".
 */
#include "model/location_texts.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "model/units.hpp"
#include "tests/model/pinned_environment.hpp"

using platform::core::Date;
using riri::Location;
using riri::testing::PinnedEnvironment;

namespace {

// Used as an unknown reading alongside the -1 markers.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Only the coordinate is set; the other fields keep Location's defaults.
Location at(double latitude, double longitude) {
    Location location;
    location.coordinate = {latitude, longitude};
    return location;
}

}  // namespace

TEST(LocationTexts, DegreesMinutesSeconds) {
    struct Case {
        double degrees;
        const char* expected;
    };
    // Seconds are rounded to whole numbers and carried upward. 45.99999 is 45° 59' 59.964", which
    // rounds to 60" and carries into 46°00'00". Similarly, 12.99166 gives 59' 29.976", which
    // prints as 12°59'30". The sign stays for -0.5, but -0.0000001 rounds to zero everywhere and
    // prints without one. NaN and infinity give empty text.
    const Case cases[] = {
        {12.5, "12°30'00\""},
        {-12.5, "-12°30'00\""},
        {-0.5, "-0°30'00\""},  // the sign of a value between -1 and 0 stays
        {0.5, "0°30'00\""},
        {0, "0°00'00\""},
        {-0.0000001, "0°00'00\""},  // nothing left to be negative
        {45.99999, "46°00'00\""},   // 59.964 seconds carry into the minute and degree
        {12.99166, "12°59'30\""},
        {7.016389, "7°00'59\""},
        {-179.999999, "-180°00'00\""},
        {42.351234, "42°21'04\""},
        {kNaN, ""},
        {std::numeric_limits<double>::infinity(), ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(riri::coord2DMS(c.degrees), c.expected) << c.degrees;
    }
}

// In these cases the second argument does not change the result; each value comes back rounded to
// six decimals, so 12.3456789 gives 12.345679 even with 2. -0.0000004 rounds to zero.
TEST(LocationTexts, GetDoubleRoundsToSixPlaces) {
    EXPECT_EQ(riri::getDouble(12.3456789, 2), 12.345679);
    EXPECT_EQ(riri::getDouble(-0.0000004, 0), -0.0);
    EXPECT_EQ(riri::getDouble(45.0, 9), 45.0);
}

TEST(LocationTexts, UnitsFollowTheUsersChoiceElseTheLocale) {
    struct Case {
        const char* locale;
        std::optional<std::string> units;
        bool metric;
    };
    // With no setting or "automatic", the locale decides: it_IT and en_GB are metric, while en_US
    // is not. "metric" and "imperial" override the locale, but "Metric" with a capital letter is
    // not recognized, so en_US stays imperial.
    const Case cases[] = {
        {"it_IT", std::nullopt, true},  {"en_GB", std::nullopt, true},
        {"en_US", std::nullopt, false}, {"en_US", "metric", true},
        {"it_IT", "imperial", false},   {"it_IT", "automatic", true},
        {"en_US", "Metric", false},  // exact texts only
    };
    for (const auto& c : cases) {
        PinnedEnvironment pinned(c.locale, "UTC", Date{1'700'000'000});
        PinnedEnvironment::setUnits(c.units);
        EXPECT_EQ(riri::usesMetric(), c.metric) << c.locale << " " << c.units.value_or("-");
    }
}

TEST(LocationTexts, TextsInTheApplicationsUnits) {
    struct Case {
        const char* locale;
        double horizontalAccuracy;
        double altitude;
        double verticalAccuracy;
        double speed;
        std::string latLong;
        std::string altitudeText;
        std::string speedText;
    };
    // The coordinate 41.902783, 12.496366 gives 54' 10.02" and 29' 46.92", printed as two DMS
    // values two spaces apart. An accuracy, when present, is added after two more spaces with a ±
    // sign.
    const std::string position = "41°54'10\"  12°29'47\"";
    // 120 m is 393.7 ft, shown as 394ft; 10 m/s is 36.0 km/h or 22.4 mph; 25 m gives 82ft and 5 m
    // gives 16ft. An accuracy of 0 leaves out the ± part. A horizontal accuracy of -1 or NaN
    // empties the position text, and a vertical one empties the altitude even though 120 is set. A
    // speed of -1 or NaN empties the speed text.
    const Case cases[] = {
        {"it_IT", 0, 120, 0, 10, position, "120m asl", "36.0 km/h"},
        {"en_US", 0, 120, 0, 10, position, "394ft asl", "22.4 mph"},
        {"it_IT", 25, 120, 5, 0, position + "  ±25m", "120m asl ±5m", "0.0 km/h"},
        {"en_US", 25, 120, 5, 0, position + "  ±82ft", "394ft asl ±16ft", "0.0 mph"},
        {"en_GB", 7.6, -3.4, 2, 1.25, position + "  ±8m", "-3m asl ±2m", "4.5 km/h"},
        {"it_IT", -1, 120, -1, -1, "", "", ""},
        {"en_US", kNaN, 120, kNaN, kNaN, "", "", ""},
    };
    for (const auto& c : cases) {
        PinnedEnvironment pinned(c.locale, "UTC", Date{1'700'000'000});
        Location location = at(41.902783, 12.496366);
        location.horizontalAccuracy = c.horizontalAccuracy;
        location.altitude = c.altitude;
        location.verticalAccuracy = c.verticalAccuracy;
        location.speed = c.speed;
        // Labels failures by locale and accuracy, since several cases share a locale.
        SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.horizontalAccuracy));
        EXPECT_EQ(riri::latLongString(location), c.latLong);
        EXPECT_EQ(riri::altitudeString(location), c.altitudeText);
        EXPECT_EQ(riri::speedString(location), c.speedText);
    }
}

// The "metric" setting overrides en_US for both the position accuracy and the speed.
TEST(LocationTexts, TheUsersUnitChoiceAppliesToLocationTexts) {
    PinnedEnvironment pinned("en_US", "UTC", Date{1'700'000'000});
    PinnedEnvironment::setUnits("metric");
    Location location = at(-33.5, -70.25);
    location.horizontalAccuracy = 25;
    location.speed = 10;
    EXPECT_EQ(riri::latLongString(location), "-33°30'00\"  -70°15'00\"  ±25m");
    EXPECT_EQ(riri::speedString(location), "36.0 km/h");
}

// The localized forms print the coordinate with six decimals and hemisphere words, and a negative
// altitude as "below sea level". They show accuracies in metres and speed in m/s even under en_US:
// 3.25 gives 3.2 m/s. The course is shown in whole degrees, so 271.4 becomes 271°.
TEST(LocationTexts, LocalizedTextsAndUnknownValues) {
    PinnedEnvironment pinned("en_US", "UTC", Date{1'700'000'000});
    Location location = at(-33.45, 12.5);
    location.altitude = -12;
    location.verticalAccuracy = 3;
    location.horizontalAccuracy = 65;
    location.course = 271.4;
    location.speed = 3.25;
    EXPECT_EQ(riri::localizedCoordinateString(location), "33.450000° South, 12.500000° East");
    EXPECT_EQ(riri::localizedAltitudeString(location), "12 m below sea level");
    EXPECT_EQ(riri::localizedHorizontalAccuracyString(location), "65 m");
    EXPECT_EQ(riri::localizedVerticalAccuracyString(location), "3 m");
    EXPECT_EQ(riri::localizedCourseString(location), "271°");
    EXPECT_EQ(riri::localizedSpeedString(location), "3.2 m/s");

    // With every accuracy, the course and the speed set to -1, each localized text, including
    // coordinate and altitude, reads "Data unavailable".
    Location unknown = at(45, -9);
    unknown.horizontalAccuracy = -1;
    unknown.verticalAccuracy = -1;
    unknown.course = -1;
    unknown.speed = -1;
    for (const auto& text :
         {riri::localizedCoordinateString(unknown), riri::localizedAltitudeString(unknown),
          riri::localizedHorizontalAccuracyString(unknown),
          riri::localizedVerticalAccuracyString(unknown), riri::localizedCourseString(unknown),
          riri::localizedSpeedString(unknown)}) {
        EXPECT_EQ(text, "Data unavailable");
    }
}

// Both addresses print the position with six decimals, once for ll and again for q, with map type
// r. The street-view address also repeats it as cbll and adds layer=c and cbp=12.
TEST(LocationTexts, WebMapAddressesRepeatThePosition) {
    const Location location = at(40.8518, 14.2681);
    EXPECT_EQ(riri::googleMapsUrlWithZoom(location, 9),
              "https://maps.google.com/maps?ll=40.851800,14.268100&z=9&q=40.851800,14.268100&t=r");
    EXPECT_EQ(riri::googleMapsSVUrlWithMapZoom(at(-0.5, -179.25), 15),
              "https://maps.google.com/maps?ll=-0.500000,-179.250000&z=15&q=-0.500000,-179.250000"
              "&t=r&layer=c&cbll=-0.500000,-179.250000&cbp=12");
}
