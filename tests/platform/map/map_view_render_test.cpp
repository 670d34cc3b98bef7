/*
 * Renders maps and their parts into bitmaps and checks pixels. The checks cover the base map's
 * land, ocean and place names, the date line, and markers, overlays and the user location. Kept,
 * panned and zoomed frames are compared bit for bit with fresh maps of the same rectangle. The
 * tile tests run custom TileOverlay subclasses that record each load and cancel, sometimes
 * answering at once, and drive the fixture's queue with runUntilIdle, advance and displayTurn.
 * They check when tiles are asked for, cancelled, asked again or left alone at rest. A snapshotter
 * test checks an image made off screen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/graphics/bitmap.hpp"
#include "platform/graphics/image_context.hpp"
#include "platform/map/map_snapshotter.hpp"
#include "platform/map/map_tile_cache.hpp"
#include "platform/map/marker_annotation_view.hpp"
#include "platform/map/overlay_renderer.hpp"
#include "platform/map/polyline.hpp"
#include "platform/ui/renderer.hpp"
#include "platform/ui/window.hpp"
#include "tests/platform/map/map_test_fixture.hpp"
#include "tests/support/scripted_url_session.hpp"

namespace platform::map {
namespace {

using MapViewRenderTest = testing::MapTest;

// Samples every third pixel in both directions and packs each RGBA pixel into one 32-bit key. A
// 300 by 200 image gives about 100 × 67 samples, and a single-colour image gives 1. Colours that
// fall only on unsampled pixels are not counted.
std::size_t distinctColours(const graphics::Image& image) {
    const graphics::Bitmap bitmap = graphics::Bitmap::fromImage(image);
    std::set<std::uint32_t> colours;
    for (int y = 0; y < bitmap.height(); y += 3) {
        for (int x = 0; x < bitmap.width(); x += 3) {
            const auto p = bitmap.pixel(x, y);
            colours.insert(static_cast<std::uint32_t>(p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]));
        }
    }
    return colours.size();
}

TEST_F(MapViewRenderTest, TheBaseMapShowsLandAndOceanAndOnlyOceanWithoutData) {
    auto map = makeMap(300, 200);
    map->setRegion({{45, 10}, {30, 40}});  // Europe and the Mediterranean
    const auto image = ui::Renderer::render(*map, 1);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 300);
    const graphics::Bitmap bitmap = graphics::Bitmap::fromImage(*image);
    const auto sea = bitmap.pixel(static_cast<int>(map->convertCoordinate({35, 18}).x),
                                  static_cast<int>(map->convertCoordinate({35, 18}).y));
    const auto land = bitmap.pixel(static_cast<int>(map->convertCoordinate({48, 10}).x),
                                   static_cast<int>(map->convertCoordinate({48, 10}).y));
    EXPECT_NE(sea, land);
    EXPECT_GT(sea[2], sea[0]);  // blue water

    // With a data directory that holds no files, the frame must come out as one colour: ocean
    // only.
    BaseMap::setDataDirectory("/nonexistent");
    const auto oceanOnly = ui::Renderer::render(*map, 1);
    ASSERT_TRUE(oceanOnly);
    EXPECT_EQ(distinctColours(*oceanOnly), 1u);
}

// Writes a one-place GeoJSON file to a temporary folder and points the base map at it. nameInk
// lays out, renders, and counts pixels that differ from pixel (5, 5), taken as ocean, in a box 13
// points high and 24 to 60 points east of the place. More than 20 such pixels means the place's
// name is drawn. A marker with the same title must suppress that name, and so must the marker's
// view when it is rebuilt after leaving the view and coming back. Clearing the title, or removing
// the marker, must bring the name back.
TEST_F(MapViewRenderTest, APlaceNameMakesWayForTheNameAMarkerWritesBesideIt) {
    // Only one place on the map, over the ocean: its dot and its name east of it.
    const auto folder = std::filesystem::path(::testing::TempDir()) / "riri-marker-names";
    std::filesystem::create_directories(folder);
    // GeoJSON puts longitude first, so [-21.9, 64.1] is the same place as Coordinate{64.1, -21.9},
    // which puts latitude first.
    std::ofstream(folder / (std::string(BaseMap::kPlacesFile) + ".geojson")) << R"({
      "type":"FeatureCollection","features":[{"type":"Feature",
      "properties":{"name":"Reykjavik","scalerank":1,"pop_max":200000,
        "featurecla":"Admin-0 capital"},"geometry":{"type":"Point","coordinates":[-21.9,64.1]}}]})";
    BaseMap::setDataDirectory(folder.string());
    const location::Coordinate place{64.1, -21.9};
    auto map = makeMap(300, 200);
    map->setRegion({place, {0.5, 1.5}});
    map->setCenterCoordinate(place);
    // Pixels other than the ocean's where the place's name is written, beside the marker.
    const auto nameInk = [&] {
        map->updateAnnotationViews();
        const auto image = ui::Renderer::render(*map, 1);
        const graphics::Bitmap bitmap = graphics::Bitmap::fromImage(*image);
        const graphics::Point at = map->convertCoordinate(place);
        const auto ocean = bitmap.pixel(5, 5);
        int ink = 0;
        for (int y = static_cast<int>(at.y) - 6; y <= static_cast<int>(at.y) + 6; ++y) {
            for (int x = static_cast<int>(at.x) + 24; x <= static_cast<int>(at.x) + 60; ++x) {
                ink += bitmap.pixel(x, y) != ocean ? 1 : 0;
            }
        }
        return ink;
    };
    ASSERT_GT(nameInk(), 20) << "the place's name alone";

    const auto pin = std::make_shared<PointAnnotation>(place, "Reykjavik");
    map->addAnnotation(pin);
    EXPECT_EQ(nameInk(), 0) << "the marker's own title reads alone";
    // Ten degrees of longitude away with a span of 1.5 puts the pin far outside the view, so its
    // view is dropped at the next update.
    map->setCenterCoordinate({64.1, 10});  // the marker's view goes with the visible area
    map->updateAnnotationViews();
    EXPECT_FALSE(map->viewForAnnotation(pin));
    map->setCenterCoordinate(place);
    EXPECT_EQ(nameInk(), 0) << "and stays so when the map comes back";

    pin->setTitle(std::nullopt);  // a marker without a title writes nothing
    // The marker's drawn image is kept, so without invalidating it the cleared title would not
    // change what the map shows.
    map->viewForAnnotation(pin)->invalidateMarkerImage();
    EXPECT_GT(nameInk(), 20);
    map->removeAnnotation(pin);
    EXPECT_GT(nameInk(), 20) << "the place's name back once the marker has gone";
    std::filesystem::remove_all(folder);
}

TEST_F(MapViewRenderTest, AcrossTheDateLineBothSidesOfTheWorldAreDrawn) {
    auto map = makeMap(300, 200);
    // A span of 80 degrees centred on 180 reaches from 140 to -140, so both sides of the date line
    // are on screen. Land on each side must be drawn, and in the same colour.
    map->setRegion({{62, 180}, {30, 80}});
    const auto image = ui::Renderer::render(*map, 1);
    ASSERT_TRUE(image);
    const graphics::Bitmap bitmap = graphics::Bitmap::fromImage(*image);
    auto at = [&](location::Coordinate c) {
        const graphics::Point p = map->convertCoordinate(c);
        return bitmap.pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    const auto sea = at({50, 180});  // the Pacific south of the Bering Sea
    EXPECT_NE(at({64, 170}), sea);   // Chukotka, west of the line
    EXPECT_NE(at({64, -150}), sea);  // Alaska, east of it
    EXPECT_EQ(at({64, 170}), at({64, -150}));
}

TEST_F(MapViewRenderTest, AMovedMapShowsWhatAFreshMapOfThatRegionShows) {
    auto moved = makeMap(120, 80);
    moved->setRegion({{45, 10}, {30, 40}});
    // The first frame is drawn, together with a margin around the view, which the panned frame may
    // reuse; the pan must not change what is drawn.
    ASSERT_TRUE(ui::Renderer::render(*moved, 1));  // kept with its margin
    moved->userPan(-20, 10);
    const auto kept = ui::Renderer::render(*moved, 1);
    auto fresh = makeMap(120, 80);
    fresh->setVisibleMapRect(moved->visibleMapRect());
    const auto drawn = ui::Renderer::render(*fresh, 1);
    ASSERT_TRUE(kept && drawn);
    EXPECT_EQ(graphics::Bitmap::fromImage(*kept).data(),
              graphics::Bitmap::fromImage(*drawn).data());
}

// Right after a 1.3 zoom around (50, 30), the frame is drawn from scaled tiles and must differ
// from a fresh map's. After advance(1) with no further zoom, the map must redraw to match the
// fresh map bit for bit.
TEST_F(MapViewRenderTest, AZoomShowsScaledTilesUntilItRestsThenTheCrispMap) {
    auto zoomed = makeMap(120, 80);
    zoomed->setRegion({{45, 10}, {30, 40}});
    ASSERT_TRUE(ui::Renderer::render(*zoomed, 2));
    zoomed->userZoom(1.3, {50, 30});
    const auto moving = ui::Renderer::render(*zoomed, 2);
    auto fresh = makeMap(120, 80);
    fresh->setVisibleMapRect(zoomed->visibleMapRect());
    const auto crisp = ui::Renderer::render(*fresh, 2);
    ASSERT_TRUE(moving && crisp);
    const auto pixels = [](const graphics::Image& image) {
        return graphics::Bitmap::fromImage(image).data();
    };
    EXPECT_NE(pixels(*moving), pixels(*crisp));

    advance(1);  // no further zoom: at rest
    const auto rested = ui::Renderer::render(*zoomed, 2);
    ASSERT_TRUE(rested);
    EXPECT_EQ(pixels(*rested), pixels(*crisp));
}

// The marker's container is reached through its superview before the map is released, and must
// still render afterwards.
TEST_F(MapViewRenderTest, AMarkerKeptAfterItsMapIsGoneCanStillBeDrawn) {
    auto map = makeMap(100, 100);
    const auto pin = std::make_shared<PointAnnotation>(location::Coordinate{0, 0});
    map->addAnnotation(pin);
    map->layoutIfNeeded();
    const auto marker = map->viewForAnnotation(pin);
    const auto container = marker->superview();
    map.reset();
    EXPECT_TRUE(ui::Renderer::render(*container, 1));
}

// Draws, over open ocean, a 4-wide red polyline along the equator, a default marker at 10° N, and
// the user location at 10° S. Rendering at scale 2 means pixel coordinates are points times 2.
// After runUntilIdle the delegate must have been told that rendering finished fully.
TEST_F(MapViewRenderTest, OverlaysMarkersAndTheUserLocationAreDrawnOnTop) {
    struct Lines : MapViewDelegate {
        std::shared_ptr<OverlayRenderer> rendererForOverlay(
            MapView&, const std::shared_ptr<Overlay>& overlay) override {
            auto renderer = std::make_shared<PolylineRenderer>(overlay);
            renderer->strokeColor = graphics::Color::red();
            renderer->lineWidth = 4;
            return renderer;
        }
        bool finished = false;
        void didFinishRenderingMap(MapView&, bool fully) override { finished = fully; }
    };
    auto delegate = std::make_shared<Lines>();
    auto map = makeMap(200, 200);
    map->setDelegate(delegate);
    map->setRegion({{0, -150}, {40, 40}});  // open Pacific: ocean only
    map->addOverlay(
        std::make_shared<Polyline>(std::vector<location::Coordinate>{{0, -170}, {0, -130}}));
    map->addAnnotation(std::make_shared<PointAnnotation>(location::Coordinate{10, -150}, "x"));
    map->setShowsUserLocation(true);
    map->setUserLocation(location::Coordinate{-10, -150});

    const auto image = ui::Renderer::render(*map, 2);
    ASSERT_TRUE(image);
    const graphics::Bitmap bitmap = graphics::Bitmap::fromImage(*image);
    auto at = [&](location::Coordinate c) {
        const graphics::Point p = map->convertCoordinate(c);
        return bitmap.pixel(static_cast<int>(p.x * 2), static_cast<int>(p.y * 2));
    };
    EXPECT_EQ(at({0, -160})[0], 255);                   // the red line
    EXPECT_GT(at({10, -150})[0], at({10, -150})[2]);    // the default red marker
    EXPECT_GT(at({-10, -150})[2], at({-10, -150})[0]);  // the blue dot
    runUntilIdle();
    EXPECT_TRUE(delegate->finished);
}

TEST_F(MapViewRenderTest, TileLayersDrawWhenTheirTilesArriveAndReportCompletion) {
    auto session = greenTileSession();
    auto layer = std::make_shared<TileOverlay>("https://tiles.test/{z}/{x}/{y}.png");
    layer->setURLSession(session);
    struct Tiles : MapViewDelegate {
        std::vector<bool> reports;
        std::shared_ptr<OverlayRenderer> rendererForOverlay(
            MapView&, const std::shared_ptr<Overlay>& overlay) override {
            auto renderer = std::make_shared<TileOverlayRenderer>(overlay);
            renderer->setAlpha(1);
            return renderer;
        }
        void didFinishRenderingMap(MapView&, bool fully) override { reports.push_back(fully); }
    };
    auto delegate = std::make_shared<Tiles>();
    auto map = makeMap(100, 100);
    map->setDelegate(delegate);
    map->setRegion({{0, 0}, {10, 10}});
    map->addOverlay(layer);
    ASSERT_TRUE(ui::Renderer::render(*map, 1));
    // The tiles are asked a few at a time: each answer lets the next one go.
    for (std::size_t asked = 0; asked != session->requests().size();) {
        asked = session->requests().size();
        session->drain();
        runUntilIdle();
    }
    ASSERT_FALSE(delegate->reports.empty());
    // The last report is true once every tile arrived; the green tiles at alpha 1 then fill the
    // centre pixel.
    EXPECT_TRUE(delegate->reports.back());  // every tile came and the map was told
    const auto image = ui::Renderer::render(*map, 1);
    EXPECT_EQ(graphics::Bitmap::fromImage(*image).pixel(50, 50),
              (graphics::Bitmap::Pixel{0, 255, 0, 255}));
}

TEST_F(MapViewRenderTest, LoadsOfTilesThatLeftTheViewAreCancelled) {
    // A layer that keeps its loads open and answers a cancelled one as a fetching layer does.
    struct Layer : TileOverlay {
        // Large tiles: the few a view draws are all asked at once.
        Layer() : TileOverlay(std::nullopt) { setTileSize(1024); }
        std::vector<std::pair<TileOverlayPath, TileResult>> loads;
        std::vector<TileOverlayPath> cancelled;
        // Keeps each load's callback unanswered, so the test can see which loads are still open
        // when the map cancels them.
        void loadTile(const TileOverlayPath& path, TileResult result) override {
            loads.emplace_back(path, std::move(result));
        }
        void cancelTileLoad(const TileOverlayPath& path) override {
            cancelled.push_back(path);
            for (auto& [asked, result] : loads) {
                if (asked == path && result) {
                    // std::exchange leaves a null callback behind, so a load cancelled twice is
                    // answered only once.
                    std::exchange(result, nullptr)(std::nullopt, cancelledError());
                }
            }
        }
        static core::Error cancelledError() {
            return core::makeURLError(core::url_error::cancelled);
        }
        std::size_t asked(const TileOverlayPath& path) const {
            return static_cast<std::size_t>(std::count_if(
                loads.begin(), loads.end(), [&](const auto& load) { return load.first == path; }));
        }
    };
    auto layer = std::make_shared<Layer>();
    auto delegate = std::make_shared<testing::TileLayerDelegate>();
    auto map = makeMap(100, 100);
    map->setDelegate(delegate);
    map->setRegion({{0, 0}, {10, 10}});
    map->addOverlay(layer);
    ASSERT_TRUE(ui::Renderer::render(*map, 1));
    const std::size_t first = layer->loads.size();
    ASSERT_GT(first, 0u);
    // A freshly drawn view cancels none of the tiles it just asked for.
    EXPECT_TRUE(layer->cancelled.empty()) << "the view's own tiles stay";

    // Dragged half the world away: every earlier tile is cancelled, the new ones are asked.
    map->setRegion({{0, 180}, {10, 10}});
    ASSERT_TRUE(ui::Renderer::render(*map, 1));
    auto tileSet = [](const std::vector<TileOverlayPath>& paths) {
        std::set<std::tuple<std::int64_t, std::int64_t, std::int64_t>> set;
        for (const auto& path : paths) {
            set.emplace(path.x, path.y, path.z);
        }
        return set;
    };
    std::vector<TileOverlayPath> asked;
    for (std::size_t i = 0; i < first; ++i) {
        asked.push_back(layer->loads[i].first);
    }
    // The tiles are compared as sets of (x, y, z), so the order and repeats of cancels and loads
    // do not matter.
    EXPECT_EQ(tileSet(layer->cancelled), tileSet(asked));
    const std::size_t second = layer->loads.size() - first;
    ASSERT_GT(second, 0u);
    runUntilIdle();
    // After the move, the renderer's open loads must be exactly the new tiles.
    EXPECT_EQ(delegate->renderer->loadsPending(), second);

    // Zoomed in by five levels: the tiles of the old level go too.
    map->setRegion({{0, 180}, {10.0 / 32, 10.0 / 32}});
    ASSERT_TRUE(ui::Renderer::render(*map, 1));
    EXPECT_EQ(layer->cancelled.size(), first + second);

    // A load that another drawer cancelled is asked for again at the next drawing.
    const auto [path, result] = layer->loads.back();
    const std::size_t before = layer->asked(path);
    // Answering the last load with a cancel error, as if another drawer had cancelled it, must
    // make the next drawing ask for that tile again.
    result(std::nullopt, Layer::cancelledError());
    runUntilIdle();
    ASSERT_TRUE(ui::Renderer::render(*map, 1));
    EXPECT_EQ(layer->asked(path), before + 1);
}

TEST_F(MapViewRenderTest, ATileThatDoesNotDecodeIsAskedAgainOnlyWhenItsLayerDroppedIt) {
    // A layer that answers with bytes that are no picture, then with a green tile.
    struct Layer : testing::WorldTileLayer {
        // The first load returns bytes that do not decode; every later load returns the good tile.
        // discardUndecodableTile records the bytes and returns `drops`. When true, the tile is
        // asked again, giving 2 loads and a green last frame. When false, the bad tile is kept,
        // giving 1 load and no green.
        Layer(bool dropsIt, std::string goodTile)
            : WorldTileLayer([tile = std::move(goodTile)](std::size_t load) {
                  return std::pair{std::optional(load == 0 ? std::string("no picture") : tile),
                                   std::optional<core::Error>()};
              }),
              drops(dropsIt) {}
        bool drops;
        std::vector<std::string> handedBack;
        bool discardUndecodableTile(const TileOverlayPath&, std::string_view data) override {
            handedBack.emplace_back(data);
            return drops;
        }
    };
    for (const bool drops : {true, false}) {
        SCOPED_TRACE(drops ? "dropped" : "kept");
        auto layer = std::make_shared<Layer>(drops, greenTilePng());
        TileOverlayRenderer renderer(layer);
        drawWorld(renderer);
        drawWorld(renderer);
        const auto last = drawWorld(renderer);
        EXPECT_EQ(layer->handedBack, std::vector<std::string>{"no picture"});
        EXPECT_EQ(layer->loads, drops ? 2u : 1u);
        EXPECT_EQ(last == (graphics::Bitmap::Pixel{0, 255, 0, 255}), drops);
    }
}

TEST_F(MapViewRenderTest, AMapAtRestOnceItsTilesAreInDrawsNoFrameAndLoadsNoTile) {
    // A tablet's map in a window, drawn at a pixel a point as a desktop window draws it, with
    // a layer of 512-pixel tiles that answers at once, as a layer's cache on disk does: more
    // decoded tiles than the layer keeps cover what the map shows and draws ahead.
    useIdiom(core::DeviceIdiom::tablet);
    struct Layer : TileOverlay {
        explicit Layer(std::string picture) : TileOverlay(std::nullopt), tile(std::move(picture)) {}
        std::string tile;
        std::map<std::tuple<std::int64_t, std::int64_t, std::int64_t>, int> loads;
        std::size_t total = 0;
        void loadTile(const TileOverlayPath& path, TileResult result) override {
            ++loads[{path.x, path.y, path.z}];
            ++total;
            // Answers inside loadTile itself, so each tile is decoded as soon as it is asked.
            result(tile, std::nullopt);
        }
    };
    struct Tiles : MapViewDelegate {
        std::shared_ptr<OverlayRenderer> rendererForOverlay(
            MapView&, const std::shared_ptr<Overlay>& overlay) override {
            auto renderer = std::make_shared<TileOverlayRenderer>(overlay);
            renderer->setAlpha(0.5);
            return renderer;
        }
    };
    const auto picture =
        graphics::ImageContext::render({512, 512}, false, 1, [](graphics::GraphicsContext& c) {
            c.setFillColor(graphics::Color::red());
            c.fillRect({0, 0, 512, 512});
        });
    const auto png = picture->pngData();
    auto layer = std::make_shared<Layer>(std::string(png.begin(), png.end()));
    auto delegate = std::make_shared<Tiles>();
    auto window = std::make_shared<ui::Window>();
    auto map = makeMap(820, 1180);
    window->addSubview(map);
    map->setDelegate(delegate);
    map->setRegion({{45, 10}, {40, 40}});
    map->addOverlay(layer);

    // A frame whenever the map asks for one; between frames the queue runs a display refresh
    // on, as the window's does (the stand-ins ahead are drawn a turn each).
    int framesAsked = 0;
    const auto turn = [&] { return displayTurn(*map, framesAsked); };
    // Resting: thirty turns in a row without a frame or a load.
    int turns = 0;
    // Runs at most 200 turns and stops after 30 in a row with neither a frame asked for nor a new
    // load.
    for (int quiet = 0; turns < 200 && quiet < 30; ++turns) {
        const std::size_t before = layer->total;
        // Any frame or load in a turn resets the quiet count to 0.
        quiet = turn() || layer->total != before ? 0 : quiet + 1;
    }
    ASSERT_LT(turns, 200) << "the map never rests: " << layer->total << " loads of "
                          << layer->loads.size() << " tiles";
    // More than 64 distinct tiles makes sure the layer had to drop decoded tiles, yet resting
    // still loads none twice.
    ASSERT_GT(layer->loads.size(), 64u) << "more tiles than the layer keeps decoded";

    // At rest: no frame asked for, no tile loaded again, whatever the time.
    const std::size_t loads = layer->total;
    for (int i = 0; i < 20; ++i) {
        EXPECT_FALSE(turn()) << "a frame asked for at rest";
        advance(1);
    }
    EXPECT_EQ(layer->total, loads);
    for (const auto& [tile, count] : layer->loads) {
        EXPECT_EQ(count, 1) << "tile " << std::get<0>(tile) << "," << std::get<1>(tile) << ","
                            << std::get<2>(tile) << " loaded again";
    }
}

TEST_F(MapViewRenderTest, LoadsOfTheStandInsLevelKeepAtEveryZoom) {
    // The stand-ins ahead are drawn two levels up from the frame's whole level, which is three
    // below the level the layer rounds a frame to past a half level: cancelling their loads
    // would leave them without the layer.
    struct Layer : TileOverlay {
        Layer() : TileOverlay(std::nullopt) {}
        std::vector<TileOverlayPath> cancelled;
        void loadTile(const TileOverlayPath&, TileResult) override {}
        void cancelTileLoad(const TileOverlayPath& path) override { cancelled.push_back(path); }
    };
    for (const double level : {3.0, 3.3, 3.5, 3.7, 3.9}) {
        SCOPED_TRACE(level);
        auto layer = std::make_shared<Layer>();
        TileOverlayRenderer renderer(layer);
        renderer.contentScaleFactor = 2;
        const double deviceScale = 2;
        // The map points per screen point at zoom level z, at device scale 2. For z = 3 that gives
        // 2 × 2^28 / (256 × 8) = 2^18 = 262144.
        const auto perPoint = [&](double z) {
            return deviceScale * kMapWorldSize / (256 * std::exp2(z));
        };
        const MapRect view{{kMapWorldSize / 2, kMapWorldSize / 2},
                           {perPoint(level) * 800, perPoint(level) * 1100}};
        const double standIn = perPoint(std::floor(level) - MapTileCache::kParentLevelsUp);
        graphics::ImageContext::render({8, 8}, false, 1, [&](graphics::GraphicsContext& context) {
            renderer.draw(context, MapProjection{view, standIn, 0});
        });
        ASSERT_GT(renderer.loadsPending(), 0u);
        renderer.cancelLoadsOutside(MapProjection{view, perPoint(level), 0});
        EXPECT_TRUE(layer->cancelled.empty()) << "level " << layer->cancelled.front().z;
    }
}

// A 200 by 150 snapshot at scale 2 is 400 pixels wide. It is delivered only after runUntilIdle,
// and must show more than two colours. The region's centre must land at (100, 75) in points.
TEST_F(MapViewRenderTest, ASnapshotDrawsTheRegionAndPlacesCoordinates) {
    MapSnapshotter::Options options;
    options.region = {{42, 12}, {20, 20}};
    options.size = {200, 150};
    options.scale = 2;
    MapSnapshotter snapshotter(options);
    std::optional<MapSnapshot> result;
    snapshotter.start([&](std::optional<MapSnapshot> snapshot, std::optional<core::Error>) {
        result = std::move(snapshot);
    });
    EXPECT_FALSE(result);  // it answers on a later turn
    runUntilIdle();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->image.pixelWidth(), 400);
    EXPECT_GT(distinctColours(result->image), 2u);
    const graphics::Point middle = result->pointForCoordinate({42, 12});
    EXPECT_NEAR(middle.x, 100, 0.5);
    EXPECT_NEAR(middle.y, 75, 0.5);
}

}  // namespace
}  // namespace platform::map
