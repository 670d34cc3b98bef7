// Drawing one tile of the base map (256 x 256 device pixels at the phone's scale 3) over coasts
// and borders, at a region's zoom (level 6) and a city's (level 10), from the world's outlines
// alone (the repository's 1:110m files) and from the application's resources (1:50m and
// 1:10m, packed by the build, with the names of places). A pan draws a column or a row of such
// tiles per frame. Beside them, the first use of the 1:10m level: reading its packed files, and
// the satellite map's tiles at the world's zoom and a region's, at one and three pixels a point
// (a change of look draws a screenful of them at once).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/graphics/image_context.hpp"
#include "platform/map/base_map.hpp"

namespace {

namespace graphics = platform::graphics;
namespace map = platform::map;

constexpr double kScale = 3;
constexpr double kTilePoints = 256 / kScale;

const std::string kCoarse = std::string(RIRI_RESOURCES) + "/basemap";
const std::string kApplication = std::string(RIRI_APP_RESOURCES) + "/basemap";

/// Coasts with islands, fjords and borders nearby.
const std::vector<platform::location::Coordinate> kPlaces = {
    {35.6, 139.8},   // Tokyo Bay
    {64.1, -21.9},   // Reykjavik
    {37.9, 23.7},    // Athens and the Saronic islands
    {41.0, 29.0},    // the Bosporus
    {40.8, 14.2},    // Naples
    {-22.9, -43.2},  // Rio de Janeiro
    {59.3, 18.1},    // Stockholm's archipelago
    {1.3, 103.8},    // Singapore, three borders
};

void drawTiles(benchmark::State& state, const std::string& folder,
               map::MapType type = map::MapType::standard, double scale = kScale) {
    const auto baseMap = map::BaseMap::load(folder);
    const double zoom = static_cast<double>(state.range(0));
    const double tilePoints = 256 / scale;
    const double perPoint = map::kMapWorldSize / (256 * std::exp2(zoom));
    graphics::ImageContext image({tilePoints, tilePoints}, true, scale);
    std::size_t next = 0;
    auto drawOne = [&] {
        const map::MapPoint centre = map::mapPointForCoordinate(kPlaces[next++ % kPlaces.size()]);
        const double half = tilePoints / 2 * perPoint;
        const map::MapProjection projection{
            {{centre.x - half, centre.y - half}, {2 * half, 2 * half}}, perPoint};
        baseMap->draw(image.context(), projection, type, graphics::UserInterfaceStyle::light);
    };
    for (std::size_t i = 0; i < kPlaces.size(); ++i) {
        drawOne();  // files read, names placed
    }
    for (auto _ : state) {
        drawOne();
    }
    state.counters["detail"] = static_cast<double>(baseMap->detailDrawn(perPoint));
}

void BM_TileWorldOutlines(benchmark::State& state) {
    drawTiles(state, kCoarse);
}
BENCHMARK(BM_TileWorldOutlines)->Arg(6)->Arg(10)->Unit(benchmark::kMicrosecond);

void BM_TileDetailedMap(benchmark::State& state) {
    drawTiles(state, kApplication);
}
BENCHMARK(BM_TileDetailedMap)->Arg(6)->Arg(10)->Unit(benchmark::kMicrosecond);

/// Arguments: the zoom level, and the device's pixels per point.
void BM_TileSatellite(benchmark::State& state) {
    drawTiles(state, kApplication, map::MapType::satellite, static_cast<double>(state.range(1)));
}
BENCHMARK(BM_TileSatellite)
    ->Args({1, 1})
    ->Args({1, 3})
    ->Args({2, 1})
    ->Args({3, 1})
    ->Args({3, 3})
    ->Args({6, 3})
    ->Unit(benchmark::kMicrosecond);

void BM_ReadFineLevel(benchmark::State& state) {
    for (auto _ : state) {
        const auto baseMap = map::BaseMap::load(kApplication);
        benchmark::DoNotOptimize(baseMap->land(map::BaseMapDetail::fine).pointCount());
        benchmark::DoNotOptimize(baseMap->countries(map::BaseMapDetail::fine).pointCount());
        state.counters["bytes"] =
            static_cast<double>(baseMap->land(map::BaseMapDetail::fine).byteSize() +
                                baseMap->countries(map::BaseMapDetail::fine).byteSize());
    }
}
BENCHMARK(BM_ReadFineLevel)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
