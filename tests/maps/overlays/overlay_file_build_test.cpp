/*
 * Tests buildOverlayFile on GeoJSON text put together by the helpers below. It checks what each
 * named file becomes (point annotations, polygons, polylines or styled shape features), the
 * message each kind of defect gives, and the cap on point annotations per file. A build has either
 * contents or a failure, never both in these cases. capMessage comes alongside contents when the
 * cap cuts a file short.
 */
#include "maps/overlays/overlay_file_build.hpp"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "maps/overlays/overlay_records.hpp"
#include "platform/map/multi_polygon.hpp"

namespace riri {
namespace {

using platform::graphics::Color;

// Joins the feature texts with commas into a FeatureCollection; an empty list gives an empty
// features array.
std::string collection(const std::vector<std::string>& features) {
    std::string text = R"({"type":"FeatureCollection","features":[)";
    for (std::size_t i = 0; i < features.size(); ++i) {
        text += (i > 0 ? "," : "") + features[i];
    }
    return text + "]}";
}

// Geometry and properties go in as raw JSON text, so tests can pass null or wrongly typed parts
// straight through.
std::string feature(const std::string& geometry, const std::string& properties) {
    return R"({"type":"Feature","geometry":)" + geometry + R"(,"properties":)" + properties + "}";
}

// GeoJSON writes longitude before latitude. std::to_string prints six decimals.
std::string point(double lon, double lat) {
    return R"({"type":"Point","coordinates":[)" + std::to_string(lon) + "," + std::to_string(lat) +
           "]}";
}

// Smallest shapes of each geometry type; the polygon ring ends on its first position.
const std::string kLine = R"({"type":"LineString","coordinates":[[0,0],[1,1]]})";
const std::string kMultiLine = R"({"type":"MultiLineString","coordinates":[[[0,0],[1,1]]]})";
const std::string kPolygon = R"({"type":"Polygon","coordinates":[[[0,0],[1,0],[1,1],[0,0]]]})";
const std::string kMultiPolygon =
    R"({"type":"MultiPolygon","coordinates":[[[[0,0],[1,0],[1,1],[0,0]]]]})";

// A plant whose properties repeat its latitude and longitude. more is spliced in raw after
// wiki_url, so it must begin with a comma.
std::string plant(double lat, double lon, const std::string& status, const std::string& more = "") {
    return feature(point(lon, lat), R"({"Id":1,"Name":"P","Latitude":)" + std::to_string(lat) +
                                        R"(,"Longitude":)" + std::to_string(lon) +
                                        R"(,"Country":"C","CountryCode":"CC","Status":")" + status +
                                        R"(","Source":"S","wiki_url":"")" + more + "}");
}

// A volcano fixed at 40.8° N, 14.4° E. more is spliced in after the epoch field and must begin
// with a comma.
std::string volcano(const std::string& more) {
    return feature(point(14.4, 40.8), R"({"Volcano_Number":1,"Volcano_Name":"V","Latitude":40.8,)"
                                      R"("Longitude":14.4,"Geologic_Epoch":"Holocene")" +
                                          more + "}");
}

// Only Operational plants become annotations, five of the six. Back-to-back operational plants at
// one place move east by 0.00005° each: 20, 20.00005, 20.0001. The skipped Shutdown plant does not
// break the run, but the plant at latitude 11 does, so the last plant at (10, 20) is back at 20.
// The subtitle adds the OperationalFrom date when there is one.
TEST(OverlayFileBuildTest, PlantsAtOnePlaceFanOutEastAndOnlyOperationalOnesCount) {
    const auto build = buildOverlayFile(
        "nuclear", collection({plant(10, 20, "Operational", R"(,"OperationalFrom":"1990-01-01")"),
                               plant(10, 20, "Shutdown"), plant(10, 20, "Operational"),
                               plant(10, 20, "Operational"), plant(11, 20, "Operational"),
                               plant(10, 20, "Operational")}));
    ASSERT_FALSE(build.failure) << *build.failure;
    const auto& points = build.contents->annotations;
    ASSERT_EQ(points.size(), 5u);
    const double expected[] = {20, 20.00005, 20.0001, 20, 20};
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i]->coordinate().longitude, expected[i], 1e-12) << i;
        EXPECT_EQ(points[i]->coordinate().latitude, i == 3 ? 11 : 10);
        EXPECT_EQ(points[i]->tag(), "nuclear");
    }
    EXPECT_EQ(points[0]->title(), "P");
    EXPECT_EQ(points[0]->subtitle(), "operational since 1990-01-01");
    EXPECT_EQ(points[1]->subtitle(), "operational");
    const auto* record = std::any_cast<GeoNuclearData>(&points[0]->properties());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Longitude, 20);  // the record keeps the place the file gives

    // A file without an operational plant still builds, giving no annotations rather than a
    // failure.
    const auto none = buildOverlayFile("nuclear", collection({plant(1, 2, "Planned")}));
    ASSERT_TRUE(none.contents);
    EXPECT_TRUE(none.contents->annotations.empty());
}

// The subtitle joins type, elevation with m, and epoch, separated by commas. A missing type leaves
// an empty first part, while a missing elevation drops its part altogether: ", -5m, Holocene"
// against ", Holocene".
TEST(OverlayFileBuildTest, VolcanoSubtitlesJoinTypeElevationAndEpoch) {
    const auto build = buildOverlayFile(
        "HoloceneVolcanoes_Smithsonian",
        collection({volcano(R"(,"Primary_Volcano_Type":"Stratovolcano","Elevation":1281)"),
                    volcano(R"(,"Elevation":-5)"), volcano("")}));
    ASSERT_FALSE(build.failure) << *build.failure;
    const auto& points = build.contents->annotations;
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0]->title(), "V");
    EXPECT_EQ(points[0]->subtitle(), "Stratovolcano, 1281m, Holocene");
    EXPECT_EQ(points[1]->subtitle(), ", -5m, Holocene");
    EXPECT_EQ(points[2]->subtitle(), ", Holocene");
    EXPECT_TRUE(std::any_cast<Volcanoes_Smithsonian>(&points[2]->properties()));
    EXPECT_EQ(points[2]->coordinate(), (platform::location::Coordinate{40.8, 14.4}));
}

TEST(OverlayFileBuildTest, PointRecordsKeepTheirTextsAfterTheFileIsGone) {
    // Texts of every length, short, block-filling and longer than a block, over many points;
    // each ends in an escape that the reading turns into other bytes.
    std::vector<std::string> summaries;
    std::vector<std::string> features;
    for (std::size_t i = 0; i < 300; ++i) {
        // Lengths of i*i mod 20011 run from 0 to over 20000 bytes, each text one letter repeated.
        summaries.emplace_back(i * i % 20011, static_cast<char>('a' + i % 26));
        // The JSON escape for é must come out as its two UTF-8 bytes, checked below.
        features.push_back(volcano(R"(,"Geological_Summary":")" + summaries.back() + R"(\u00e9")"));
    }
    std::vector<std::any> kept;
    {
        // The build dies at the end of this block, so the copied properties must still hold their
        // texts without it.
        const auto build =
            buildOverlayFile("PleistoceneVolcanoes_Smithsonian", collection(features));
        ASSERT_TRUE(build.contents);
        for (const auto& point : build.contents->annotations) {
            kept.push_back(point->properties());
        }
    }
    ASSERT_EQ(kept.size(), summaries.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const auto& record = std::any_cast<const Volcanoes_Smithsonian&>(kept[i]);
        EXPECT_EQ(record.Geological_Summary, summaries[i] + "\xc3\xa9") << i;
        EXPECT_EQ(record.Geologic_Epoch, "Holocene");
    }
}

// The fill is set by the first polygon-type feature: Polygon first gives brown at 0.2 alpha,
// MultiPolygon first gives green at 0.25. Each build lists one polygon and one overlay of its own
// titled after the file. Boundary lines are stroked orange at width 3 with no fill and no polygons
// feature.
TEST(OverlayFileBuildTest, TheFirstOrogenShapeDecidesTheFill) {
    const auto brown = buildOverlayFile(
        "orogens", collection({feature(kPolygon, "{}"), feature(kMultiPolygon, "{}")}));
    ASSERT_TRUE(brown.contents);
    EXPECT_EQ(brown.contents->polygonsFeature->fillColor,
              Color::systemBrown().withAlphaComponent(0.2));
    EXPECT_EQ(brown.contents->polygonsFeature->strokeColor, Color::white(0.0, 0.5));
    EXPECT_EQ(brown.contents->polygonsFeature->lineWidth, 2.0);
    EXPECT_EQ(brown.contents->polygons.size(), 1u);
    ASSERT_EQ(brown.contents->ownOverlays.size(), 1u);
    EXPECT_EQ(brown.contents->ownOverlays[0]->title(), "orogens");

    const auto green = buildOverlayFile(
        "orogens", collection({feature(kMultiPolygon, "{}"), feature(kPolygon, "{}")}));
    ASSERT_TRUE(green.contents);
    EXPECT_EQ(green.contents->polygonsFeature->fillColor, Color(0, 1, 0, 0.25));

    const auto lines = buildOverlayFile("boundaries", collection({feature(kLine, "{}")}));
    ASSERT_TRUE(lines.contents);
    EXPECT_EQ(lines.contents->polylinesFeature->strokeColor, Color::systemOrange());
    EXPECT_FALSE(lines.contents->polylinesFeature->fillColor);
    EXPECT_EQ(lines.contents->polylinesFeature->lineWidth, 3.0);
    EXPECT_FALSE(lines.contents->polygonsFeature);
}

// Only MultiLineString features are kept. Convergent Boundary strokes blue and Other strokes
// gray6, both at width 2, with Name as title and LABEL as subtitle. The build gets two overlays of
// its own, the second titled after the file.
TEST(OverlayFileBuildTest, PlateInterfaceLinesTakeTheirColourFromTheLabel) {
    const auto build = buildOverlayFile(
        "Plate_Interface",
        collection({feature(kMultiLine, R"({"Name":"A","LABEL":"Convergent Boundary"})"),
                    feature(kLine, R"({"LABEL":"no matter"})"),
                    feature(kMultiLine, R"({"LABEL":"Other"})")}));
    ASSERT_FALSE(build.failure) << *build.failure;
    const auto& shapes = build.contents->shapeFeatures;
    ASSERT_EQ(shapes.size(), 2u);  // the line string is passed over
    EXPECT_EQ(shapes[0].second.title, "A");
    EXPECT_EQ(shapes[0].second.subtitle, "Convergent Boundary");
    EXPECT_EQ(shapes[0].second.strokeColor, Color::systemBlue());
    EXPECT_EQ(shapes[0].second.lineWidth, 2.0);
    EXPECT_EQ(shapes[1].second.strokeColor, Color::systemGray6());
    EXPECT_EQ(build.contents->ownOverlays.size(), 2u);
    EXPECT_EQ(build.contents->ownOverlays[1]->title(), "Plate_Interface");
}

// Each defect leaves no contents and a failure message. Text and geometry errors name the file
// with .geojson and the feature index. Other messages name the geometry or properties that could
// not be decoded. A Plate_Interface label is matched by case, so "other" fails where "Other"
// succeeded, and a missing label fails too. In the two-plant case a Capacity given as a string
// fails the whole file, although the first plant alone was fine.
TEST(OverlayFileBuildTest, DefectsStopTheFileWithTheirMessage) {
    const struct {
        std::string name;
        std::string text;
        std::string message;
    } cases[] = {
        {"orogens", "not json", "Wrong format for file orogens.geojson: the text is not JSON"},
        {"nuclear", collection({feature(R"({"type":"Point","coordinates":[200,0]})", "{}")}),
         "Wrong format for file nuclear.geojson: feature 0: a position is out of range"},
        {"nuclear", collection({feature(R"({"type":"Blob","coordinates":[0,0]})", "{}")}),
         "Wrong format for file nuclear.geojson: feature 0: unknown geometry type \"Blob\""},
        {"volcanoes", collection({}), "overlay rendering logic for volcanoes not coded"},
        {"orogens", collection({feature(kPolygon, "null")}),
         "geometry Polygon or propData nil nil in orogens"},
        {"orogens", collection({feature("null", "{}")}),
         "geometry nil or propData {0 keys} nil in orogens"},
        {"orogens", collection({feature(kLine, "{}")}), "can't decode geometry in orogens"},
        {"orogens", collection({feature(kPolygon, R"({"Name":1})")}),
         "MKPolygon in orogens can't decode properties"},
        {"orogens", collection({feature(kMultiPolygon, R"({"Name":1})")}),
         "MKMultiPolygon in orogens can't decode properties"},
        {"boundaries", collection({feature(kMultiLine, "{}")}),
         "can't decode geometry in boundaries"},
        {"boundaries", collection({feature(kLine, R"({"PlateA":false})")}),
         "MKPolyline in boundaries can't decode properties"},
        {"Plate_Interface", collection({feature(kMultiLine, R"({"LABEL":"other"})")}),
         "LABEL in Plate_Interface multipolylineInfo.LABEL not coded"},
        {"Plate_Interface", collection({feature(kMultiLine, "{}")}),
         "LABEL in Plate_Interface multipolylineInfo.LABEL not coded"},
        {"Plate_Interface", collection({feature(kMultiLine, R"({"LABEL":3})")}),
         "MKMultiPolyline in Plate_Interface can't decode properties"},
        {"nuclear", collection({feature(kLine, "{}")}),
         "MKPointAnnotation in nuclear can't decode properties"},
        {"nuclear",
         collection({plant(1, 2, "Operational"), plant(1, 2, "Shutdown", R"(,"Capacity":"9")")}),
         "MKPointAnnotation in nuclear can't decode properties"},
        {"dams", collection({feature(point(1, 2), "{}")}),
         "MKPointAnnotation in dams can't decode properties"},
    };
    for (const auto& c : cases) {
        const auto build = buildOverlayFile(c.name, c.text);
        EXPECT_EQ(build.failure, c.message) << c.text;
        EXPECT_FALSE(build.contents) << c.text;
    }
}

// The dams cap is 300 and the nuclear cap 1000, each with its own wording. 1001 plants trim to
// 1000 with a message, while exactly 1000 give none. Dam points carry no title and empty
// properties.
TEST(OverlayFileBuildTest, PointFilesStopAtTheirCap) {
    std::vector<std::string> dams(100000, feature(point(1, 2), R"({"id_v11":"G"})"));
    const auto build = buildOverlayFile("dams", collection(dams));
    ASSERT_TRUE(build.contents);
    EXPECT_EQ(build.contents->annotations.size(), 300u);
    EXPECT_EQ(build.capMessage, "Exceeded max # of annotations in dams");
    EXPECT_FALSE(build.contents->annotations[0]->title());
    EXPECT_FALSE(build.contents->annotations[0]->properties().has_value());

    std::vector<std::string> plants(1001, plant(1, 2, "Operational"));
    const auto nuclear = buildOverlayFile("nuclear", collection(plants));
    EXPECT_EQ(nuclear.contents->annotations.size(), 1000u);
    EXPECT_EQ(nuclear.capMessage, "Exceeded max number of annotations in nuclear");
    plants.pop_back();
    EXPECT_FALSE(buildOverlayFile("nuclear", collection(plants)).capMessage);
    EXPECT_EQ(overlayAnnotationCap("PleistoceneVolcanoes_Smithsonian"), 3000u);
}

}  // namespace
}  // namespace riri
