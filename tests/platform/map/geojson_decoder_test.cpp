/*
 * Tests of GeoJSONDecoder's two readers. decode returns an optional list of features: it drops
 * entries that are not Features and geometries it cannot read, and gives nothing when the top
 * level is not a Feature or a FeatureCollection with a features array. decodeStrict returns a
 * result with an error and the features: at any fault it sets the error and keeps no feature.
 * GeoJSON positions are [longitude, latitude], while location::Coordinate is {latitude,
 * longitude}, so every expected coordinate is written swapped.
 */
#include "platform/map/geojson_decoder.hpp"

#include <gtest/gtest.h>

#include "platform/map/multi_polygon.hpp"
#include "platform/map/multi_polyline.hpp"

namespace platform::map {
namespace {

TEST(GeoJSONDecoderTest, FeaturesGiveTheirShapesPointsAndProperties) {
    // The input holds a polygon with a hole, a geometry collection with a one-point line, a
    // multipolygon whose second ring has a string for a number, and an entry that is not a
    // Feature.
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
    // Three, not four: the "Other" entry is dropped and not refused.
    ASSERT_EQ(features->size(), 3u);

    const auto& ring = (*features)[0];
    EXPECT_EQ(ring.propertiesJson(), R"({"Name":"ring"})");
    // A numeric id comes back as its decimal text.
    EXPECT_EQ(ring.identifier, "7");
    const auto polygon = std::dynamic_pointer_cast<Polygon>(ring.shapes().at(0));
    ASSERT_TRUE(polygon);
    // The exterior ring's four positions, the closing repeat included; the hole is counted apart.
    EXPECT_EQ(polygon->pointCount(), 4u);
    EXPECT_EQ(polygon->coordinates()[1], (location::Coordinate{0, 10}));  // [lon, lat]
    EXPECT_EQ(polygon->interiorPolygons().size(), 1u);

    const auto& collection = (*features)[1];
    // JSON null properties give no properties, not an empty object.
    EXPECT_FALSE(collection.properties);
    ASSERT_EQ(collection.shapes().size(), 1u);  // the one-point line is left out
    const auto lines = std::dynamic_pointer_cast<MultiPolyline>(collection.shapes()[0]);
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->polylines().size(), 2u);
    // MultiPoint positions become points() and not shapes(), so the collection keeps one shape.
    ASSERT_EQ(collection.points().size(), 2u);
    // The second position [7,8] is longitude 7, latitude 8.
    EXPECT_EQ(collection.points()[1]->coordinate(), (location::Coordinate{8, 7}));

    // A malformed ring drops that polygon only.
    const auto areas = std::dynamic_pointer_cast<MultiPolygon>((*features)[2].shapes().at(0));
    ASSERT_TRUE(areas);
    // Of two polygons the one with "x" is left out and the other is kept.
    EXPECT_EQ(areas->polygons().size(), 1u);
}

// The lenient reader takes a lone Feature as a list of one.
TEST(GeoJSONDecoderTest, ASingleFeatureIsReadAndAnythingElseIsRefused) {
    const auto one = GeoJSONDecoder::decode(
        R"({"type":"Feature","geometry":{"type":"Point","coordinates":[12.5,42]}})");
    ASSERT_TRUE(one);
    EXPECT_EQ(one->at(0).points().at(0)->coordinate(), (location::Coordinate{42, 12.5}));
    // Each of these gives no result: an array, an object without a type, a bare geometry, a
    // collection without features, and text that is not JSON.
    for (const char* text : {"[]", "{}", R"({"type":"Point","coordinates":[1,2]})",
                             R"({"type":"FeatureCollection"})", "not json"}) {
        EXPECT_FALSE(GeoJSONDecoder::decode(text)) << text;
    }
}
// Unlike decode, the strict reader keeps each member of a collection as its own geometry, with its
// type, its positions and its shape.
TEST(GeoJSONDecoderTest, StrictReadingKeepsGeometriesInOrderWithTheirTypes) {
    const auto result = GeoJSONDecoder::decodeStrict(R"({"type":"FeatureCollection","features":[
      {"type":"Feature","properties":{"a":1},"geometry":{"type":"GeometryCollection","geometries":[
        {"type":"Point","coordinates":[180,-90]},
        {"type":"LineString","coordinates":[[0,0],[1,1]]}]}},
      {"type":"Feature","properties":null,"geometry":null}]})");
    // The description is only read when the assertion fails, that is, when an error is set.
    ASSERT_FALSE(result.error) << result.error->description;
    ASSERT_EQ(result.features.size(), 2u);
    const auto& first = result.features[0].geometries;
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].type, GeoJSONGeometryType::point);
    EXPECT_EQ(first[0].coordinates.at(0), (location::Coordinate{-90, 180}));
    EXPECT_EQ(first[1].type, GeoJSONGeometryType::lineString);
    EXPECT_TRUE(std::dynamic_pointer_cast<Polyline>(first[1].shape));
    EXPECT_EQ(result.features[0].properties->toJsonString(), R"({"a":1})");
    // A null geometry gives an empty list, not an error.
    EXPECT_TRUE(result.features[1].geometries.empty());
    EXPECT_FALSE(result.features[1].properties);
}

TEST(GeoJSONDecoderTest, StrictReadingRefusesTheWholeDocumentAtTheFirstFault) {
    // The first feature is always valid, so a fault in the given geometry or properties is
    // reported for feature 1.
    const auto feature = [](const std::string& geometry, const std::string& properties = "{}") {
        return R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{},
          "geometry":{"type":"Point","coordinates":[1,2]}},{"type":"Feature","properties":)" +
               properties + R"(,"geometry":)" + geometry + "}]}";
    };
    // Each case pairs a text with a fragment its error description must contain.
    const struct {
        std::string text;
        std::string description;
    } cases[] = {
        {"not json", "the text is not JSON"},
        {"[]", "the top level is not an object"},
        {R"({"type":"Point","coordinates":[1,2]})", "the top level is a Point"},
        {R"({"type":"FeatureCollection","features":{}})", "no list of features"},
        {R"({"type":"FeatureCollection","features":[{"type":"Point"}]})",
         "feature 0: not a Feature"},
        {feature(R"({"type":"Circle","coordinates":[1,2]})"), R"(feature 1: unknown geometry)"},
        {feature(R"({"type":"Point","coordinates":[181,2]})"), "feature 1: a position is out"},
        {feature(R"({"type":"Point","coordinates":[1,-90.5]})"), "out of range"},
        {feature(R"({"type":"Point","coordinates":[1]})"), "not an array of two numbers"},
        {feature(R"({"type":"Point","coordinates":["1",2]})"), "not an array of two numbers"},
        {feature(R"({"type":"LineString","coordinates":[[1,2]]})"), "fewer than two"},
        {feature(R"({"type":"Polygon","coordinates":[[[0,0],[1,0],[0,0]]]})"), "fewer than four"},
        {feature(R"({"type":"MultiPolygon","coordinates":[[[[0,0],[1,0],[1,1],[0,0]]],[[]]]})"),
         "fewer than four"},
        {feature(R"({"type":"Point"})"), "no coordinates"},
        {feature(R"({"type":"Point","coordinates":[1,2]})", "[1]"), "neither an object nor null"},
    };
    for (const auto& c : cases) {
        const auto result = GeoJSONDecoder::decodeStrict(c.text);
        ASSERT_TRUE(result.error) << c.text;
        EXPECT_NE(result.error->description.find(c.description), std::string::npos)
            << c.text << " -> " << result.error->description;
        EXPECT_TRUE(result.features.empty());
    }
}

}  // namespace
}  // namespace platform::map
