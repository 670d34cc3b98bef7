/*
 * Checks the geometry the map stands on: how map rectangles combine, how regions and rectangles
 * convert both ways, and how a view fits the rectangle it is given to its own aspect. It also
 * checks how points and coordinates convert outside the view and across the date line. Each map
 * test builds a fresh map with the fixture's makeMap, gives it a region, then reads back what the
 * map derived. The last two tests drive the map as a user would, through pans, zooms, the pointer
 * and its wheel, and count the delegate's calls.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/platform/map/map_test_fixture.hpp"

namespace platform::map {
namespace {

using MapViewRegionTest = testing::MapTest;

// A plain TEST, since no map view is needed. The null rectangle must be an identity for union from
// either side, and its union with a point gives a zero-sized rectangle at that point.
TEST(MapRectTest, NullRectAddsNothingToAUnionAndRegionsRoundTrip) {
    const MapRect a{{10, 20}, {30, 40}};
    EXPECT_EQ(MapRect::null().unionWith(a), a);
    EXPECT_EQ(a.unionWith(MapRect::null()), a);
    EXPECT_TRUE(MapRect::null().isNull());
    EXPECT_FALSE(MapRect::null().intersects(a));
    EXPECT_EQ(MapRect::null().unionWith(MapPoint{5, 6}), (MapRect{{5, 6}, {0, 0}}));

    const CoordinateRegion italy{{42, 12.5}, {10, 12}};
    // Converts a region to a map rectangle and back; the spans and the centre longitude return
    // exactly, because longitude maps linearly.
    const CoordinateRegion back = coordinateRegionForMapRect(mapRectForCoordinateRegion(italy));
    EXPECT_NEAR(back.span.longitudeDelta, 12, 1e-9);
    EXPECT_NEAR(back.span.latitudeDelta, 10, 1e-9);
    EXPECT_NEAR(back.center.longitude, 12.5, 1e-9);
    // The centre of the map rectangle lies south of the region's centre latitude
    // (Mercator stretches towards the pole), never more than the span.
    EXPECT_LT(std::abs(back.center.latitude - 42), 1.0);

    // The equator halves the world; a metre is one map point's worth at 2^28 / 40,075 km.
    EXPECT_NEAR(mapPointForCoordinate({0, 0}).y, kMapWorldSize / 2, 1e-6);
    // 40075016.686 metres is the length of the equator, so one metre there is the world's width in
    // map points divided by it.
    EXPECT_NEAR(mapPointsPerMeterAtLatitude(0), kMapWorldSize / 40075016.686, 1e-6);
    // Mercator scales by 1 / cos(latitude); cos 60° is 0.5, so a metre at 60° covers twice the map
    // points it covers at the equator.
    EXPECT_NEAR(mapPointsPerMeterAtLatitude(60), 2 * mapPointsPerMeterAtLatitude(0), 1e-6);
}

// A 400 by 200 view given a square of 1,000,000 map points keeps the height and widens to
// 2,000,000, matching its 2:1 aspect, around the same centre. That gives 2,000,000 / 400 = 5000
// map points per point. mapRectThatFits must compute the same rectangle without moving the map.
TEST_F(MapViewRegionTest, VisibleRectsAreFittedToTheViewAspectAroundTheirCentre) {
    auto map = makeMap(400, 200);
    const MapRect square{{100'000'000, 100'000'000}, {1'000'000, 1'000'000}};
    map->setVisibleMapRect(square);
    const MapRect shown = map->visibleMapRect();
    EXPECT_DOUBLE_EQ(shown.size.height, 1'000'000);
    EXPECT_DOUBLE_EQ(shown.size.width, 2'000'000);
    EXPECT_EQ(shown.center(), square.center());
    EXPECT_DOUBLE_EQ(map->mapPointsPerPoint(), 5000);
    EXPECT_EQ(map->mapRectThatFits(square), shown);

    // Never more than the world's height, and never off its top or bottom.
    map->setVisibleMapRect({{0, -5e8}, {1e9, 1e9}});
    // The rectangle asked is 1e9 tall and starts above the world's top; the test checks that the
    // map clamps it into the world.
    EXPECT_DOUBLE_EQ(map->visibleMapRect().size.width, kMapWorldSize);
    EXPECT_GE(map->visibleMapRect().minY(), 0);
    EXPECT_LE(map->visibleMapRect().maxY(), kMapWorldSize);
}

// On a 390 by 844 view the width fixes the longitude span at 2 degrees. The height then covers 2 ×
// 844 / 390 ≈ 4.33 degrees of longitude's worth, times cos 35° ≈ 0.819, about 3.55 degrees of
// latitude. The 0.05 tolerance absorbs the rounded pi and Mercator's curve.
TEST_F(MapViewRegionTest, RegionThatFitsKeepsTheCentreAndGrowsTheSpanToTheAspect) {
    auto map = makeMap(390, 844);
    const CoordinateRegion asked{{35.0, 139.0}, {2.0, 2.0}};
    const CoordinateRegion fits = map->regionThatFits(asked);
    EXPECT_EQ(fits.center, asked.center);
    EXPECT_NEAR(fits.span.longitudeDelta, 2.0, 1e-9);  // width decides on a tall view
    // The height in degrees of latitude shrinks with the cosine of the latitude.
    EXPECT_NEAR(fits.span.latitudeDelta, 2.0 * 844 / 390 * std::cos(35 * 3.14159265 / 180), 0.05);
    map->setRegion(asked);
    EXPECT_NEAR(map->region().span.longitudeDelta, 2.0, 1e-9);
    EXPECT_NEAR(map->centerCoordinate().longitude, 139.0, 1e-9);
    // The map keeps its region when the centre moves.
    map->setCenterCoordinate({10, 20});
    EXPECT_NEAR(map->centerCoordinate().latitude, 10, 1e-9);
    EXPECT_NEAR(map->region().span.longitudeDelta, 2.0, 1e-9);
}

// In a 300 by 300 view with the region centred on (0, 0), the centre lands at (150, 150). Point
// -10 lies 160 points left of the centre, so its longitude is -160 spans per point. Its latitude
// exceeds the view's top edge of about 5 degrees, and the bottom-right point mirrors it about the
// equator.
TEST_F(MapViewRegionTest, PointsAndCoordinatesConvertAlsoOutsideTheView) {
    auto map = makeMap(300, 300);
    map->setRegion({{0, 0}, {10, 10}});
    const graphics::Point middle = map->convertCoordinate({0, 0});
    EXPECT_NEAR(middle.x, 150, 1e-9);
    EXPECT_NEAR(middle.y, 150, 1e-9);
    const location::Coordinate topLeft = map->convertPoint({-10, -10});
    const location::Coordinate bottomRight = map->convertPoint({310, 310});
    const double perPoint = map->region().span.longitudeDelta / 300;
    EXPECT_NEAR(topLeft.longitude, -160 * perPoint, 1e-9);
    EXPECT_NEAR(bottomRight.longitude, 160 * perPoint, 1e-9);
    EXPECT_GT(topLeft.latitude, 5);
    EXPECT_NEAR(bottomRight.latitude, -topLeft.latitude, 1e-9);
    const graphics::Point back = map->convertCoordinate(topLeft);
    EXPECT_NEAR(back.x, -10, 1e-6);
    EXPECT_NEAR(back.y, -10, 1e-6);

    // Across the date line the nearest copy of the world is used.
    map->setRegion({{0, 179}, {10, 10}});
    // With the centre at 179, longitude -179 is taken 2 degrees east across the date line, not 358
    // degrees west. At about 10 / 300 degrees per point, that gives x ≈ 150 + 60 = 210.
    EXPECT_NEAR(map->convertCoordinate({0, -179}).x, 150 + 2 / perPoint, 1e-6);
    EXPECT_NEAR(map->convertPoint({150 + 2 / perPoint, 150}).longitude, -179, 1e-9);
}

// Counts regionWillChange and regionDidChange calls. setRegion, userPan and userZoom each change
// the region once, giving three of each. The pan after scrolling is disabled changes nothing and
// adds no call.
TEST_F(MapViewRegionTest, RegionChangesAreToldToTheDelegateAndGesturesMoveTheMap) {
    struct Recorder : MapViewDelegate {
        int will = 0;
        int did = 0;
        void regionWillChange(MapView&, bool) override { ++will; }
        void regionDidChange(MapView&, bool) override { ++did; }
    };
    auto recorder = std::make_shared<Recorder>();
    auto map = makeMap(200, 200);
    map->setDelegate(recorder);
    map->setRegion({{0, 0}, {20, 20}}, true);
    const double span = map->region().span.longitudeDelta;
    // 100 points is half of the 200-point width, so the centre moves by half the span.
    map->userPan(100, 0);  // drag east: the map shows what lies west
    EXPECT_NEAR(map->centerCoordinate().longitude, -span / 2, 1e-6);
    // A factor of 2 halves the longitude span.
    map->userZoom(2);
    EXPECT_NEAR(map->region().span.longitudeDelta, span / 2, 1e-6);
    map->setScrollEnabled(false);
    map->userPan(100, 0);
    EXPECT_EQ(recorder->will, 3);
    EXPECT_EQ(recorder->did, 3);
}

// pointerDragged and pointerScrolled return whether they moved the map. A wheel delta of -160
// zooms in by 2, and +160 zooms back out by 2. The coordinate under the pointer must stay under it
// through the zoom. Each call returns false once its zoom or scroll flag is off.
TEST_F(MapViewRegionTest, ThePointerPansAndItsWheelZoomsAroundThePointer) {
    auto map = makeMap(200, 200);
    map->setRegion({{0, 0}, {20, 20}});
    const double span = map->region().span.longitudeDelta;
    EXPECT_TRUE(map->pointerDragged({100, 0}));
    EXPECT_NEAR(map->centerCoordinate().longitude, -span / 2, 1e-6);

    const graphics::Point pointer{150, 60};
    const auto under = map->convertPoint(pointer);
    EXPECT_TRUE(map->pointerScrolled(pointer, {0, -160}));  // towards the screen: in
    EXPECT_NEAR(map->region().span.longitudeDelta, span / 2, 1e-6);
    const auto stillUnder = map->convertPoint(pointer);
    EXPECT_NEAR(stillUnder.latitude, under.latitude, 1e-6);
    EXPECT_NEAR(stillUnder.longitude, under.longitude, 1e-6);
    EXPECT_TRUE(map->pointerScrolled(pointer, {0, 160}));
    EXPECT_NEAR(map->region().span.longitudeDelta, span, 1e-6);

    map->setZoomEnabled(false);
    EXPECT_FALSE(map->pointerScrolled(pointer, {0, -160}));
    map->setScrollEnabled(false);
    EXPECT_FALSE(map->pointerDragged({100, 0}));
}

}  // namespace
}  // namespace platform::map
