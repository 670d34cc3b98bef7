/*
 * Tests that coordinates map onto the square of kMapWorldSize map points, with y growing southward
 * and latitudes past kMaxMercatorLatitude clamped to the edge, that the mapping reverses, and that
 * shapes give their bounding map rect and centre.
 */
#include "platform/map/map_geometry.hpp"

#include <gtest/gtest.h>

#include "platform/map/polygon.hpp"
#include "platform/map/polyline.hpp"

namespace platform::map {
namespace {

TEST(MapGeometryTest, CoordinatesMapOntoTheWebMercatorSquare) {
    struct Case {
        location::Coordinate coordinate;
        MapPoint point;
    };
    const double half = kMapWorldSize / 2;
    for (const Case& c : {
             // The north-west corner of the projection is the square's origin.
             Case{{0, 0}, {half, half}}, Case{{kMaxMercatorLatitude, -180}, {0, 0}},
             Case{{-kMaxMercatorLatitude, 180}, {kMapWorldSize, kMapWorldSize}},
             Case{{89.9, 90}, {half * 1.5, 0}},  // beyond the edge: clamped
         }) {
        const MapPoint point = mapPointForCoordinate(c.coordinate);
        EXPECT_NEAR(point.x, c.point.x, 1e-6);
        EXPECT_NEAR(point.y, c.point.y, 1e-3);
    }
    const location::Coordinate rome{41.9028, 12.4964};
    const location::Coordinate back = coordinateForMapPoint(mapPointForCoordinate(rome));
    EXPECT_NEAR(back.latitude, rome.latitude, 1e-9);
    EXPECT_NEAR(back.longitude, rome.longitude, 1e-9);
}

TEST(MapGeometryTest, ShapesKnowTheirBoundsAndCentre) {
    Polyline line({{10, 20}, {-10, 40}, {0, 30}});
    const MapRect bounds = line.boundingMapRect();
    EXPECT_EQ(bounds.origin, mapPointForCoordinate({10, 20}));
    EXPECT_EQ(bounds.maxX(), mapPointForCoordinate({-10, 40}).x);
    // The centre is midway on each axis: longitudes 20 to 40 give 30, latitudes -10 to 10 give 0.
    EXPECT_NEAR(line.coordinate().longitude, 30, 1e-9);
    EXPECT_NEAR(line.coordinate().latitude, 0, 1e-9);
    EXPECT_EQ(line.pointCount(), 3u);

    // A polygon without points has the default rect and cannot replace the map's content.
    Polygon empty({});
    EXPECT_EQ(empty.boundingMapRect(), MapRect{});
    EXPECT_FALSE(empty.canReplaceMapContent());
}

}  // namespace
}  // namespace platform::map
