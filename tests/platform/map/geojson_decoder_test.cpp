#include "platform/map/geojson_decoder.hpp"

#include <gtest/gtest.h>

#include "platform/map/multi_polygon.hpp"
#include "platform/map/multi_polyline.hpp"

namespace platform::map {
namespace {

TEST(GeoJSONDecoderTest, FeaturesGiveTheirShapesPointsAndProperties) {
    const auto features = GeoJSONDecoder::decode(R"({"type":"FeatureCollection","features":[
      {"type":"Feature","id":7,"properties":{"Name":"ring"},"geometry":{"type":"Polygon",
        "coordinates":[[[0,0],[10,0],[10,10],[0,0]],[[1,1],[2,1],[2,2],[1,1]]]}},
      {"type":"Feature","properties":null,"geometry":{"type":"GeometryCollection","geometries":[
        {"type":"MultiLineString","coordinates":[[[0,0],[1,1]],[[2,2],[3,3]]]},
        {"type":"MultiPoint","coordinates":[[5,6],[7,8]]},
        {"type":"LineString","coordinates":[[0,0]]}]}},
      {"type":"Feature","geometry":{"type":"MultiPolygon","coordinates":[[[[0,0],[1,0],[1,1],[0,0]]],
        [[[5,5],[6,5],["x",6],[5,5]]]]}},
      {"type":"Other"}]})");
    ASSERT_TRUE(features);
    ASSERT_EQ(features->size(), 3u);

    const auto& ring = (*features)[0];
    EXPECT_EQ(ring.properties, R"({"Name":"ring"})");
    EXPECT_EQ(ring.identifier, "7");
    const auto polygon = std::dynamic_pointer_cast<Polygon>(ring.shapes.at(0));
    ASSERT_TRUE(polygon);
    EXPECT_EQ(polygon->pointCount(), 4u);
    EXPECT_EQ(polygon->coordinates()[1], (location::Coordinate{0, 10}));  // [lon, lat]
    EXPECT_EQ(polygon->interiorPolygons().size(), 1u);

    const auto& collection = (*features)[1];
    EXPECT_FALSE(collection.properties);
    ASSERT_EQ(collection.shapes.size(), 1u);  // the one-point line is left out
    const auto lines = std::dynamic_pointer_cast<MultiPolyline>(collection.shapes[0]);
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->polylines().size(), 2u);
    ASSERT_EQ(collection.points.size(), 2u);
    EXPECT_EQ(collection.points[1]->coordinate(), (location::Coordinate{8, 7}));

    // A malformed ring drops that polygon only.
    const auto areas = std::dynamic_pointer_cast<MultiPolygon>((*features)[2].shapes.at(0));
    ASSERT_TRUE(areas);
    EXPECT_EQ(areas->polygons().size(), 1u);
}

TEST(GeoJSONDecoderTest, ASingleFeatureIsReadAndAnythingElseIsRefused) {
    const auto one = GeoJSONDecoder::decode(
        R"({"type":"Feature","geometry":{"type":"Point","coordinates":[12.5,42]}})");
    ASSERT_TRUE(one);
    EXPECT_EQ(one->at(0).points.at(0)->coordinate(), (location::Coordinate{42, 12.5}));
    for (const char* text : {"[]", "{}", R"({"type":"Point","coordinates":[1,2]})",
                             R"({"type":"FeatureCollection"})", "not json"}) {
        EXPECT_FALSE(GeoJSONDecoder::decode(text)) << text;
    }
}

}  // namespace
}  // namespace platform::map
