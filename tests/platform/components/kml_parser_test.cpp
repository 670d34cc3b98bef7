/*
 * Tests KMLParser, which reads KML from a file URL or from text into map overlays, with one
 * renderer per overlay styled from the KML's styles. `document` wraps a body in a KML Document
 * root. `rgba` turns an optional colour into its light value and uses -1 components for no colour,
 * so a missing colour still compares. The tests cover the shared plate-boundary file and renderer
 * ownership. They also cover style and style-map lookup, inline styles over shared ones,
 * multi-geometry, coordinate parsing, failures that clear earlier results, and the
 * alpha-blue-green-red colour order.
 */
#include "platform/components/kml_parser.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "platform/map/polygon.hpp"
#include "platform/map/polyline.hpp"

namespace platform::components {
namespace {

const std::string kPlateBoundaries =
    std::string(RIRI_SHARED_DATA) + "/overlays/plate-boundaries.kml";

std::string document(const std::string& body) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<kml xmlns="http://www.opengis.net/kml/2.2"><Document>)" +
           body + "</Document></kml>";
}

graphics::Rgba rgba(const std::optional<graphics::Color>& color) {
    return color ? color->lightValue() : graphics::Rgba{-1, -1, -1, -1};
}

TEST(KMLParserTest, ReadsThePlateBoundaryFile) {
    KMLParser parser("file://" + kPlateBoundaries);
    // error() is an optional message; value_or lets the stream work when there is none.
    ASSERT_TRUE(parser.parseKML()) << parser.error().value_or("");
    // Every one of the file's 241 placemarks must become a polyline of at least two points.
    ASSERT_EQ(parser.overlays().size(), 241u);

    std::set<std::pair<double, double>> lineStyles;
    for (const auto& overlay : parser.overlays()) {
        auto line = std::dynamic_pointer_cast<map::Polyline>(overlay);
        ASSERT_TRUE(line);
        EXPECT_GE(line->pointCount(), 2u);
        auto renderer =
            std::dynamic_pointer_cast<map::PolylineRenderer>(parser.rendererForOverlay(overlay));
        ASSERT_TRUE(renderer);
        EXPECT_EQ(renderer->overlay(), overlay);
        EXPECT_EQ(renderer->lineWidth, 2);
        // Red and blue are enough to tell the file's two styles apart, so the set's size counts
        // the distinct styles in use.
        lineStyles.insert({rgba(renderer->strokeColor).red, rgba(renderer->strokeColor).blue});
    }
    EXPECT_EQ(lineStyles.size(), 2u);  // the file uses "#subduction" and "#ridge"

    const auto& first = parser.overlays().front();
    EXPECT_EQ(first->title(), "AF-AN");
    auto firstLine = std::dynamic_pointer_cast<map::Polyline>(first);
    // KML tuples are longitude first, then latitude.
    EXPECT_DOUBLE_EQ(firstLine->coordinates().front().longitude, -0.43790);
    EXPECT_DOUBLE_EQ(firstLine->coordinates().front().latitude, -54.85180);
    // "#ridge" is ff00a5ff: opaque, blue 0, green a5, red ff.
    auto firstRenderer =
        std::dynamic_pointer_cast<map::PolylineRenderer>(parser.rendererForOverlay(first));
    ASSERT_TRUE(firstRenderer);
    const graphics::Rgba ridge = rgba(firstRenderer->strokeColor);
    EXPECT_DOUBLE_EQ(ridge.red, 1.0);
    EXPECT_DOUBLE_EQ(ridge.green, 0xa5 / 255.0);
    EXPECT_DOUBLE_EQ(ridge.blue, 0.0);
    EXPECT_DOUBLE_EQ(ridge.alpha, 1.0);
}

TEST(KMLParserTest, GivesRenderersOnlyForItsOwnOverlays) {
    // Both parsers read the same text, so their overlays match in content but are distinct
    // objects.
    KMLParser a("unused"), b("unused");
    const std::string kml = document(
        "<Placemark><LineString><coordinates>0,0 1,1</coordinates></LineString></Placemark>");
    ASSERT_TRUE(a.parseKMLText(kml));
    ASSERT_TRUE(b.parseKMLText(kml));
    EXPECT_TRUE(a.rendererForOverlay(a.overlays().at(0)));
    // The lookup goes by the identity of overlays this parser made, not by equal content: b's
    // overlay and a fresh polyline get nothing.
    EXPECT_FALSE(a.rendererForOverlay(b.overlays().at(0)));
    EXPECT_FALSE(a.rendererForOverlay(
        std::make_shared<map::Polyline>(std::vector<location::Coordinate>{{0, 0}, {1, 1}})));
    // A null overlay gets no renderer.
    EXPECT_FALSE(a.rendererForOverlay(nullptr));
}

TEST(KMLParserTest, StylesGeometriesAndDefaults) {
    const std::string kml = document(R"(
<Style id="thin"><LineStyle><color>80ff0000</color><width>0.5</width></LineStyle>
  <PolyStyle><color>7f00ff00</color><outline>0</outline></PolyStyle></Style>
<StyleMap id="pair"><Pair><key>highlight</key><styleUrl>#nothere</styleUrl></Pair>
  <Pair><key>normal</key><styleUrl>#thin</styleUrl></Pair></StyleMap>
<Folder>
 <Placemark><name>mapped</name><styleUrl>#pair</styleUrl>
  <Polygon><outerBoundaryIs><LinearRing><coordinates>0,0 10,0 10,10 0,10 0,0</coordinates></LinearRing></outerBoundaryIs>
   <innerBoundaryIs><LinearRing><coordinates>2,2 3,2 3,3 2,2</coordinates></LinearRing></innerBoundaryIs></Polygon>
 </Placemark>
 <Placemark><name>own style wins</name><styleUrl>#thin</styleUrl>
  <Style><LineStyle><width>4</width></LineStyle><PolyStyle><fill>0</fill><outline>1</outline></PolyStyle></Style>
  <MultiGeometry>
   <Point><coordinates>5,5</coordinates></Point>
   <LineString><coordinates>0,0 1,1</coordinates></LineString>
   <Polygon><outerBoundaryIs><LinearRing><coordinates>0,0 1,0 1,1 0,0</coordinates></LinearRing></outerBoundaryIs></Polygon>
  </MultiGeometry>
 </Placemark>
 <Placemark><name>defaults</name><styleUrl>http://elsewhere/x.kml#thin</styleUrl>
  <LineString><coordinates> 1,2,3
     junk 4,5 200,1 7,x </coordinates></LineString></Placemark>
 <Placemark><name>too short</name><LineString><coordinates>1,1</coordinates></LineString></Placemark>
</Folder>)");
    KMLParser parser("unused");
    // The style map's normal pair points at #thin; its highlight pair points at a style that does
    // not exist.
    ASSERT_TRUE(parser.parseKMLText(kml));
    const auto& overlays = parser.overlays();
    // The placemarks give these overlays: the mapped polygon, then the line and polygon of the
    // MultiGeometry (its Point makes none), then the "defaults" line. The one-point "too short"
    // line is dropped, leaving four.
    ASSERT_EQ(overlays.size(), 4u);

    auto polygon = std::dynamic_pointer_cast<map::Polygon>(overlays[0]);
    ASSERT_TRUE(polygon);
    EXPECT_EQ(polygon->title(), "mapped");
    EXPECT_EQ(polygon->pointCount(), 5u);
    ASSERT_EQ(polygon->interiorPolygons().size(), 1u);
    auto mapped =
        std::dynamic_pointer_cast<map::PolygonRenderer>(parser.rendererForOverlay(polygon));
    ASSERT_TRUE(mapped);
    // "#pair" resolves through its normal key to "#thin". Its fill 7f00ff00 reads as alpha 0x7f,
    // blue 00, green ff, red 00.
    EXPECT_EQ(rgba(mapped->fillColor), (graphics::Rgba{0, 1, 0, 0x7f / 255.0}));
    // Outline 0 in the PolyStyle leaves no stroke at all.
    EXPECT_FALSE(mapped->strokeColor);  // outline 0

    auto ownLine =
        std::dynamic_pointer_cast<map::PolylineRenderer>(parser.rendererForOverlay(overlays[1]));
    ASSERT_TRUE(ownLine);
    EXPECT_EQ(overlays[1]->title(), "own style wins");
    EXPECT_EQ(ownLine->lineWidth, 4);
    // The inline style sets only the width (4). The colour still comes from "#thin": 80ff0000 is
    // alpha 0x80, blue ff, green 00, red 00.
    EXPECT_EQ(rgba(ownLine->strokeColor), (graphics::Rgba{0, 0, 1, 0x80 / 255.0}));
    auto ownPolygon =
        std::dynamic_pointer_cast<map::PolygonRenderer>(parser.rendererForOverlay(overlays[2]));
    ASSERT_TRUE(ownPolygon);
    // The inline fill 0 removes the fill, and outline 1 keeps a stroke.
    EXPECT_FALSE(ownPolygon->fillColor);
    EXPECT_TRUE(ownPolygon->strokeColor);

    auto plain = std::dynamic_pointer_cast<map::Polyline>(overlays[3]);
    ASSERT_TRUE(plain);
    // Walking " 1,2,3 junk 4,5 200,1 7,x ": 1,2,3 is kept, with the altitude ignored. "junk" is
    // dropped. 4,5 is kept. 200,1 is dropped because its longitude lies past 180. 7,x is dropped
    // because x is no number.
    ASSERT_EQ(plain->pointCount(), 2u);  // the tuples that read as positions
    // The tuple 4,5 (longitude 4, latitude 5) compares equal to Coordinate{5, 4}, which is
    // latitude first.
    EXPECT_EQ(plain->coordinates()[1], (location::Coordinate{5, 4}));
    auto defaults =
        std::dynamic_pointer_cast<map::PolylineRenderer>(parser.rendererForOverlay(plain));
    ASSERT_TRUE(defaults);
    // A styleUrl into another document is not followed, so the line gets the default white stroke
    // of width 1.
    EXPECT_EQ(rgba(defaults->strokeColor), (graphics::Rgba{1, 1, 1, 1}));
    EXPECT_EQ(defaults->lineWidth, 1);
}

TEST(KMLParserTest, FailuresLeaveNoOverlays) {
    struct Case {
        const char* name;
        std::string text;
    };
    // Each case first parses well, so the test shows that a failed parse also clears the earlier
    // overlays and sets an error.
    for (const Case& c :
         {Case{"not XML", "<kml><Document>"}, Case{"not KML", "<gpx></gpx>"}, Case{"empty", ""}}) {
        KMLParser parser("unused");
        ASSERT_TRUE(parser.parseKMLText(document(
            "<Placemark><LineString><coordinates>0,0 1,1</coordinates></LineString></Placemark>")));
        EXPECT_FALSE(parser.parseKMLText(c.text)) << c.name;
        EXPECT_TRUE(parser.overlays().empty()) << c.name;
        EXPECT_TRUE(parser.error()) << c.name;
    }
    KMLParser missing("/nonexistent/plate-boundaries.kml");
    EXPECT_FALSE(missing.parseKML());
    EXPECT_TRUE(missing.overlays().empty());
    // The error message names the file that could not be read.
    EXPECT_NE(missing.error()->find("/nonexistent/plate-boundaries.kml"), std::string::npos);

    // Namespace prefixes are accepted.
    KMLParser prefixed("unused");
    // Prefixed element names are matched by their local names, and a Placemark directly under the
    // root is read without a Document.
    ASSERT_TRUE(prefixed.parseKMLText(
        R"(<kml:kml xmlns:kml="http://www.opengis.net/kml/2.2"><kml:Placemark><kml:LineString>)"
        R"(<kml:coordinates>0,0 1,1</kml:coordinates></kml:LineString></kml:Placemark></kml:kml>)"));
    EXPECT_EQ(prefixed.overlays().size(), 1u);
}

TEST(KMLParserTest, ColoursAreAlphaBlueGreenRed) {
    // Order is aabbggrr: ff0000ff is alpha ff, blue 00, green 00, red ff, so opaque red.
    EXPECT_EQ(KMLParser::colorFromKML("ff0000ff")->lightValue(), (graphics::Rgba{1, 0, 0, 1}));
    // Surrounding spaces are trimmed and upper-case hex is read: 00FF0000 is alpha 0 with blue ff.
    EXPECT_EQ(KMLParser::colorFromKML(" 00FF0000 ")->lightValue(), (graphics::Rgba{0, 0, 1, 0}));
    // Anything but eight hex digits, including six digits, a non-hex digit or empty text, gives no
    // colour.
    EXPECT_FALSE(KMLParser::colorFromKML("ff0000"));
    EXPECT_FALSE(KMLParser::colorFromKML("gg0000ff"));
    EXPECT_FALSE(KMLParser::colorFromKML(""));
}

}  // namespace
}  // namespace platform::components
