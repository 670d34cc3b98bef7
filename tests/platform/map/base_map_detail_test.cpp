#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "platform/graphics/bitmap.hpp"
#include "platform/graphics/image_context.hpp"
#include "platform/map/base_map.hpp"

namespace platform::map {
namespace {

namespace fs = std::filesystem;

/// Map points per view point of zoom level z (the world 256 x 2^z points wide).
double zoomLevel(double z) {
    return kMapWorldSize / (256 * std::exp2(z));
}

const std::string kNaturalEarth = std::string(RIRI_SHARED_DATA) + "/basemap";

bool hasFineData() {
    return fs::exists(kNaturalEarth + "/ne_10m_land.geojson") &&
           fs::exists(kNaturalEarth + "/ne_10m_admin_0_countries.geojson");
}

/// A square of `side` points at scale 1 centred on a coordinate at a zoom level.
struct Tile {
    graphics::Bitmap bitmap;
    MapProjection projection;

    static Tile draw(const BaseMap& map, location::Coordinate centre, double zoom,
                     double side = 256) {
        const double perPoint = zoomLevel(zoom);
        const MapPoint middle = mapPointForCoordinate(centre);
        const MapProjection projection{
            {{middle.x - side / 2 * perPoint, middle.y - side / 2 * perPoint},
             {side * perPoint, side * perPoint}},
            perPoint};
        graphics::ImageContext image({side, side}, true, 1);
        map.draw(image.context(), projection, MapType::standard,
                 graphics::UserInterfaceStyle::light);
        return {graphics::Bitmap::fromImage(*image.imageOfBitmap()), projection};
    }
    /// Whether the pixel at a coordinate is the sea's (blue over red).
    bool isSea(location::Coordinate at) const {
        const graphics::Point p = projection.point(mapPointForCoordinate(at));
        const auto pixel = bitmap.pixel(static_cast<int>(p.x), static_cast<int>(p.y));
        return pixel[2] > pixel[0] + 20;
    }
};

TEST(BaseMapDetail, EachZoomDrawsTheScaleItNeedsOrTheNextCoarserThatExists) {
    struct Case {
        double zoom;
        BaseMapDetail wanted;
    };
    // World, continent, region, city and street zooms.
    for (const Case c : {Case{0, BaseMapDetail::coarse}, Case{1.9, BaseMapDetail::coarse},
                         Case{2, BaseMapDetail::medium}, Case{3.9, BaseMapDetail::medium},
                         Case{4, BaseMapDetail::fine}, Case{10, BaseMapDetail::fine},
                         Case{18, BaseMapDetail::fine}}) {
        EXPECT_EQ(BaseMap::detailForZoom(zoomLevel(c.zoom)), c.wanted) << "zoom " << c.zoom;
    }
    // A screen of one pixel a point shows a third of a phone's pixels at the same zoom: it
    // changes detail where a phone's pixels would, log2(3) levels later.
    EXPECT_EQ(BaseMap::detailForZoom(zoomLevel(2.57), 1), BaseMapDetail::coarse);
    EXPECT_EQ(BaseMap::detailForZoom(zoomLevel(3.6), 1), BaseMapDetail::medium);
    EXPECT_EQ(BaseMap::detailForZoom(zoomLevel(5.5), 1), BaseMapDetail::medium);
    EXPECT_EQ(BaseMap::detailForZoom(zoomLevel(5.6), 1), BaseMapDetail::fine);
    EXPECT_EQ(BaseMap::detailForZoom(zoomLevel(2.57), 3), BaseMapDetail::medium);
    // The repository's own folder holds only the world's files: zoomed in, they are drawn.
    const auto coarseOnly = BaseMap::load(std::string(RIRI_RESOURCES) + "/basemap");
    EXPECT_EQ(coarseOnly->detailDrawn(zoomLevel(10)), BaseMapDetail::coarse);
    EXPECT_FALSE(coarseOnly->land(BaseMapDetail::coarse).empty());
    EXPECT_TRUE(BaseMap::load("/nonexistent")->land(BaseMapDetail::fine).empty());
}

TEST(BaseMapDetail, ACityTileOverACoastShowsLandAndSeaWhereTheyAre) {
    if (!hasFineData()) {
        GTEST_SKIP() << "no Natural Earth data at " << kNaturalEarth;
    }
    const auto map = BaseMap::load(kNaturalEarth);
    ASSERT_EQ(map->detailDrawn(zoomLevel(9)), BaseMapDetail::fine);
    // Akureyri at the head of Eyjafjordur, a fjord a few kilometres wide that the world's
    // outline of Iceland fills with land.
    const Tile fjord = Tile::draw(*map, {65.75, -18.1}, 9);
    EXPECT_TRUE(fjord.isSea({65.88, -18.2})) << "the fjord";
    EXPECT_FALSE(fjord.isSea({65.70, -18.35})) << "the hills west of it";
    EXPECT_FALSE(fjord.isSea({65.80, -17.95})) << "the hills east of it";
    // Tokyo Bay: the city on land, the bay's water off its shore.
    const Tile bay = Tile::draw(*map, {35.55, 139.85}, 10);
    EXPECT_FALSE(bay.isSea({35.68, 139.70}));
    EXPECT_TRUE(bay.isSea({35.50, 139.85}));
}

TEST(BaseMapDetail, PlaceNamesShowByImportanceAndNeverOverlap) {
    // Three places a few kilometres apart: a capital, a large town, a village.
    const std::string places = R"({"type":"FeatureCollection","features":[
      {"type":"Feature","properties":{"name":"Village","scalerank":9,"pop_max":900,
        "featurecla":"Populated place"},"geometry":{"type":"Point","coordinates":[10.06,45]}},
      {"type":"Feature","properties":{"name":"Capital","scalerank":1,"pop_max":3000000,
        "featurecla":"Admin-0 capital"},"geometry":{"type":"Point","coordinates":[10,45]}},
      {"type":"Feature","properties":{"name":"Town","scalerank":9,"pop_max":80000,
        "featurecla":"Populated place"},"geometry":{"type":"Point","coordinates":[10,45.05]}}
    ]})";
    const BaseMapPlaces map = BaseMapPlaces::fromGeoJSON(places);
    ASSERT_EQ(map.places().size(), 3u);
    auto shown = [&](double zoom) {
        std::string names;
        for (const auto& label : *map.labelsAt(zoomLevel(zoom))) {
            names += (names.empty() ? "" : " ") + map.places()[label.place].name;
        }
        return names;
    };
    EXPECT_EQ(shown(1), "");              // the world: no names
    EXPECT_EQ(shown(4), "Capital");       // small places wait for a closer zoom
    EXPECT_EQ(shown(9), "Capital Town");  // the village's name would run into the capital's
    EXPECT_EQ(shown(13), "Capital Town Village");

    if (!hasFineData()) {
        return;
    }
    // The world's places: at every zoom, no two names' boxes meet.
    const auto world =
        BaseMapPlaces::fromFile(kNaturalEarth + "/" + BaseMap::kPlacesFile + ".geojson");
    ASSERT_GT(world.places().size(), 7000u);
    for (const double zoom : {2.5, 4.0, 6.0, 9.0}) {
        const double perPoint = zoomLevel(zoom);
        const auto labels = world.labelsAt(perPoint);
        ASSERT_FALSE(labels->empty());
        std::vector<graphics::Rect> boxes;
        for (const auto& label : *labels) {
            const MapPoint at = world.places()[label.place].point;
            boxes.push_back(label.box.offsetBy(at.x / perPoint, at.y / perPoint));
        }
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                ASSERT_FALSE(boxes[i].intersects(boxes[j]))
                    << world.places()[(*labels)[i].place].name << " and "
                    << world.places()[(*labels)[j].place].name << " at zoom " << zoom;
            }
        }
    }
}

}  // namespace
}  // namespace platform::map
