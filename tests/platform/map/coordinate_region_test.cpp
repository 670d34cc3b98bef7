/*
 * Checks coordinateRegionWithDistance, which turns metres north and east into degree spans around
 * a centre. The latitude span is metres over kMetersPerDegree, the longitude span grows as the
 * cosine of the latitude shrinks, and the longitude span never exceeds 360.
 */
#include "platform/map/coordinate_region.hpp"

#include <gtest/gtest.h>

namespace platform::map {
namespace {

TEST(CoordinateRegionTest, DistancesBecomeDegreeSpansAroundTheCentre) {
    struct Case {
        location::Coordinate center;
        double north, east;
        CoordinateSpan span;
    };
    // At 60° the cosine is 0.5, so one degree's metres east span 2 degrees, and twice that at -60
    // spans 4. Negative metres give a negative span. At or near the pole any nonzero east distance
    // is capped at 360, but zero metres give zero.
    const Case cases[] = {
        {{0, 10}, kMetersPerDegree, kMetersPerDegree, {1, 1}},
        {{60, 10}, kMetersPerDegree, kMetersPerDegree, {1, 2}},
        {{-60, 10}, -kMetersPerDegree, 2 * kMetersPerDegree, {-1, 4}},
        {{90, 0}, 1000, 1000, {1000 / kMetersPerDegree, 360}},
        {{90, 0}, 0, 0, {0, 0}},
        {{89.9999999, 0}, 0, 1e9, {0, 360}},
    };
    for (const auto& c : cases) {
        const CoordinateRegion region = coordinateRegionWithDistance(c.center, c.north, c.east);
        EXPECT_EQ(region.center, c.center);
        EXPECT_NEAR(region.span.latitudeDelta, c.span.latitudeDelta, 1e-9) << c.center.latitude;
        EXPECT_NEAR(region.span.longitudeDelta, c.span.longitudeDelta, 1e-9) << c.center.latitude;
    }
}

}  // namespace
}  // namespace platform::map
