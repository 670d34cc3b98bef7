#include "platform/map/map_tile_cache.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics/graphics_context.hpp"
#include "platform/map/base_map.hpp"
#include "tests/platform/map/map_test_fixture.hpp"

namespace platform::map {
namespace {

using MapTileCacheTest = testing::MapTest;

/// The base map with thin lines over it, as the line overlays draw them (one point wide,
/// whatever the zoom), so that a seam or a shifted tile shows.
void paintBackground(graphics::GraphicsContext& context, const MapProjection& area) {
    BaseMap::shared()->draw(context, area, MapType::standard, graphics::UserInterfaceStyle::light);
    cairo_t* cr = context.cairo();
    cairo_set_source_rgb(cr, 0.8, 0.1, 0.1);
    cairo_set_line_width(cr, 1);
    for (int i = 0; i < 40; ++i) {
        const double x = kMapWorldSize * (0.2 + i * 0.015);
        const graphics::Point a = area.point({x, kMapWorldSize * 0.25});
        const graphics::Point b = area.point({x + kMapWorldSize * 0.1, kMapWorldSize * 0.6});
        cairo_move_to(cr, a.x, a.y);
        cairo_line_to(cr, b.x, b.y);
    }
    cairo_stroke(cr);
}

/// A device bitmap of a view of `width` x `height` points at `scale`.
struct Canvas {
    Canvas(double width, double height, double scale)
        : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
                                             static_cast<int>(std::lround(width * scale)),
                                             static_cast<int>(std::lround(height * scale))),
                  cairo_surface_destroy),
          cr(cairo_create(surface.get()), cairo_destroy) {
        // Magenta, which no background draws: what is left of it was not drawn over.
        cairo_set_source_rgb(cr.get(), 1, 0, 1);
        cairo_paint(cr.get());
        cairo_scale(cr.get(), scale, scale);
    }
    const std::uint32_t* pixels() {
        cairo_surface_flush(surface.get());
        return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface.get()));
    }
    int width() const { return cairo_image_surface_get_width(surface.get()); }
    int height() const { return cairo_image_surface_get_height(surface.get()); }

    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface;
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr;
};

/// The background drawn at once, as the map drew it before it kept tiles.
Canvas drawnDirectly(const MapProjection& frame, double width, double height, double scale) {
    Canvas canvas(width, height, scale);
    graphics::GraphicsContext context(canvas.cr.get());
    paintBackground(context, frame);
    return canvas;
}

Canvas drawnFromTiles(MapTileCache& cache, const MapProjection& frame, double resolution,
                      double width, double height, double scale,
                      std::optional<MapTileCache::Motion> motion = std::nullopt,
                      const MapTileCache::Painter& paint = paintBackground) {
    Canvas canvas(width, height, scale);
    MapTileCache::Look look;
    look.deviceScale = scale;
    graphics::GraphicsContext context(canvas.cr.get());
    EXPECT_TRUE(cache.draw(context, frame, resolution, look, paint, motion));
    return canvas;
}

struct Difference {
    int largest = 0;       // of any channel of any pixel
    double mean = 0;       // over every channel of every pixel
    double worstLine = 0;  // the mean of the worst row or column
    int magenta = 0;       // pixels never drawn over
};

Difference compare(Canvas& a, Canvas& b) {
    Difference difference;
    const int width = a.width();
    const int height = a.height();
    std::vector<double> rows(static_cast<std::size_t>(height));
    std::vector<double> columns(static_cast<std::size_t>(width));
    const std::uint32_t* p = a.pixels();
    const std::uint32_t* q = b.pixels();
    double total = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t u = p[y * width + x];
            const std::uint32_t v = q[y * width + x];
            difference.magenta += (u & 0xffffff) == 0xff00ff ? 1 : 0;
            int sum = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const int d = std::abs(static_cast<int>((u >> shift) & 0xff) -
                                       static_cast<int>((v >> shift) & 0xff));
                difference.largest = std::max(difference.largest, d);
                sum += d;
            }
            total += sum;
            rows[static_cast<std::size_t>(y)] += sum / 4.0 / width;
            columns[static_cast<std::size_t>(x)] += sum / 4.0 / height;
        }
    }
    difference.mean = total / 4.0 / width / height;
    difference.worstLine = std::max(*std::max_element(rows.begin(), rows.end()),
                                    *std::max_element(columns.begin(), columns.end()));
    return difference;
}

/// A frame of `width` x `height` points whose top left corner is on a whole device pixel of
/// the world at `resolution`, `pixelX` and `pixelY` pixels in.
MapProjection frameAt(double pixelX, double pixelY, double resolution, double width, double height,
                      double scale) {
    const double mapPointsPerPoint = scale / resolution;
    return {{{pixelX / resolution, pixelY / resolution},
             {width * mapPointsPerPoint, height * mapPointsPerPoint}},
            mapPointsPerPoint,
            0};
}

TEST_F(MapTileCacheTest, TilesAtTheFramesOwnResolutionGiveTheDirectlyDrawnPicture) {
    struct Case {
        double scale;
        double resolution;  // device pixels per map point
        double pixelX;
        double pixelY;
    };
    // Frames across several tiles, one crossing the date line, at each screen scale.
    for (const Case& c : {Case{1, 1.0 / 4096, 20000.3, 18000.6}, Case{2, 1.0 / 1500, 60100, 50000},
                          Case{3, 1.0 / 900, -300, 100000}}) {
        SCOPED_TRACE(c.scale);
        const double width = 300;
        const double height = 200;
        MapTileCache cache(std::size_t{64} << 20);
        const MapProjection frame = frameAt(std::round(c.pixelX), std::round(c.pixelY),
                                            c.resolution, width, height, c.scale);
        ASSERT_DOUBLE_EQ(MapTileCache::frameResolution(frame, c.scale), c.resolution);
        Canvas direct = drawnDirectly(frame, width, height, c.scale);
        Canvas tiled = drawnFromTiles(cache, frame, c.resolution, width, height, c.scale);
        const Difference difference = compare(direct, tiled);
        EXPECT_EQ(difference.magenta, 0);
        EXPECT_LE(difference.largest, 4);
        EXPECT_GT(cache.tileCount(), 1u);
    }
}

TEST_F(MapTileCacheTest, AZoomingFrameShowsTheNearestLevelScaledWithoutSeams) {
    const double scale = 3;
    const double width = 390;
    const double height = 300;
    // Between two zoom levels, closer to one and then to the other; at rest and while moving
    // (the nearest pixel instead of a blend of four).
    for (const auto& [resolution, motion] :
         {std::pair<double, std::optional<MapTileCache::Motion>>{1.3 / 1024, std::nullopt},
          {1.6 / 1024, std::nullopt},
          {1.3 / 1024, MapTileCache::Motion{1}},
          {1.6 / 1024, MapTileCache::Motion{1}}}) {
        SCOPED_TRACE(::testing::Message() << resolution << (motion ? " moving" : " at rest"));
        MapTileCache cache(std::size_t{64} << 20);
        const MapProjection frame = frameAt(70000.4, 52000.7, resolution, width, height, scale);
        const double level = MapTileCache::levelResolution(frame, scale);
        EXPECT_DOUBLE_EQ(std::log2(level * kMapWorldSize),
                         std::round(std::log2(level * kMapWorldSize)));
        EXPECT_LE(std::abs(std::log2(level / resolution)), 0.5);
        Canvas direct = drawnDirectly(frame, width, height, scale);
        Canvas scaled = drawnFromTiles(cache, frame, level, width, height, scale, motion);
        const Difference difference = compare(direct, scaled);
        EXPECT_EQ(difference.magenta, 0);
        // Lines a little soft, thick or ragged, nowhere a row or column apart.
        EXPECT_LT(difference.mean, 4);
        EXPECT_LT(difference.worstLine, 3 * difference.mean + 2);
    }
}

TEST_F(MapTileCacheTest, AMovingFrameScalesTilesWithoutBlendingTheirPixels) {
    // Two colours, split within a tile, along a line that no pixel edge follows once scaled.
    const auto twoColours = [](graphics::GraphicsContext& context, const MapProjection& area) {
        cairo_t* cr = context.cairo();
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0, 0, 1);
        const graphics::Point split = area.point({kMapWorldSize * 0.3, 0});
        cairo_rectangle(cr, std::round(split.x), -1e6, 2e6, 2e6);
        cairo_fill(cr);
    };
    const double scale = 2;
    const double resolution = 1.3 / 1024;
    const MapProjection frame =
        frameAt(kMapWorldSize * resolution * 0.3 - 150, 52000.7, resolution, 300, 100, scale);
    const double level = MapTileCache::levelResolution(frame, scale);
    for (const bool moving : {false, true}) {
        SCOPED_TRACE(moving ? "moving" : "at rest");
        MapTileCache cache(std::size_t{64} << 20);
        const auto motion = moving ? std::optional(MapTileCache::Motion{1}) : std::nullopt;
        Canvas scaled = drawnFromTiles(cache, frame, level, 300, 100, scale, motion, twoColours);
        int blended = 0;
        const std::uint32_t* pixels = scaled.pixels();
        for (int i = 0; i < scaled.width() * scaled.height(); ++i) {
            const std::uint32_t colour = pixels[i] & 0xffffff;
            blended += colour != 0xff0000 && colour != 0x0000ff ? 1 : 0;
        }
        EXPECT_EQ(blended > 0, !moving);
    }
}

TEST_F(MapTileCacheTest, AMovedFrameReusesItsTilesAndMemoryStaysWithinTheLimit) {
    const double scale = 2;
    const double resolution = 1.0 / 2048;
    const double width = 300;
    const double height = 200;
    const std::size_t limit =
        std::size_t{16} * MapTileCache::kTileSize * MapTileCache::kTileSize * 4;
    MapTileCache cache(limit);
    const auto drawAt = [&](double pixelX, double pixelY) {
        return drawnFromTiles(cache, frameAt(pixelX, pixelY, resolution, width, height, scale),
                              resolution, width, height, scale);
    };
    drawAt(40000, 30000);
    const std::uint64_t first = cache.tilesDrawn();
    EXPECT_GE(first, 6u);  // 600 x 400 pixels over the grid
    drawAt(40003, 29998);  // a few pixels within the same tiles
    drawAt(40000, 30000);
    EXPECT_EQ(cache.tilesDrawn(), first);

    // Far and wide: old tiles go, never those of the frame being drawn.
    for (int i = 0; i < 12; ++i) {
        drawAt(40000 + i * 900.0, 30000 + (i % 3) * 700.0);
        EXPECT_LE(cache.byteSize(), limit);
        const std::uint64_t drawn = cache.tilesDrawn();
        drawAt(40000 + i * 900.0, 30000 + (i % 3) * 700.0);
        EXPECT_EQ(cache.tilesDrawn(), drawn);
    }
    EXPECT_GT(cache.tilesDrawn(),
              cache.byteLimit() / (MapTileCache::kTileSize * MapTileCache::kTileSize * 4));

    // Off the screen, only the last frame's tiles stay (4 x 3 here), enough to show it again.
    const std::size_t before = cache.tileCount();
    cache.keepLastFrameOnly();
    EXPECT_EQ(cache.tileCount(), 12u);
    EXPECT_LT(cache.tileCount(), before);
    const std::uint64_t drawnBefore = cache.tilesDrawn();
    drawAt(40000 + 11 * 900.0, 30000 + 2 * 700.0);
    EXPECT_EQ(cache.tilesDrawn(), drawnBefore);

    // Another look (here the device scale) draws everything anew and keeps only that.
    const std::uint64_t drawnSoFar = cache.tilesDrawn();
    drawnFromTiles(cache, frameAt(40000, 30000, resolution, width, height, 1), resolution * 0.5,
                   width, height, 1);
    EXPECT_EQ(cache.tileCount(), cache.tilesDrawn() - drawnSoFar);
}

TEST_F(MapTileCacheTest, OutOfBudgetTilesAreShownFromAnotherLevelUntilALaterFrame) {
    const double scale = 2;
    const double width = 300;
    const double height = 200;
    MapTileCache cache(std::size_t{64} << 20);
    const MapProjection before = frameAt(40000, 30000, 1.0 / 2048, width, height, scale);
    drawnFromTiles(cache, before, 1.0 / 2048, width, height, scale);
    ASSERT_TRUE(cache.complete());

    // Zoomed in by a tenth about the same middle: no time to draw, the old tiles stand in.
    const double zoomed = 1.1 / 2048;
    const MapProjection after =
        frameAt(40000 * 1.1 + 30, 30000 * 1.1 + 20, zoomed, width, height, scale);
    const std::uint64_t drawn = cache.tilesDrawn();
    Canvas standIn =
        drawnFromTiles(cache, after, zoomed, width, height, scale, MapTileCache::Motion{0});
    EXPECT_FALSE(cache.complete());
    EXPECT_EQ(cache.tilesDrawn(), drawn);
    Canvas direct = drawnDirectly(after, width, height, scale);
    const Difference rough = compare(direct, standIn);
    EXPECT_EQ(rough.magenta, 0);
    EXPECT_LT(rough.mean, 4);

    // However small the budget, a frame draws one tile, so that the map gets sharp.
    drawnFromTiles(cache, after, zoomed, width, height, scale, MapTileCache::Motion{1e-12});
    EXPECT_EQ(cache.tilesDrawn(), drawn + 1);
    EXPECT_FALSE(cache.complete());

    // Later frames with time to spare show the frame's own tiles.
    Canvas sharp =
        drawnFromTiles(cache, after, zoomed, width, height, scale, MapTileCache::Motion{1});
    EXPECT_TRUE(cache.complete());
    EXPECT_LE(compare(direct, sharp).largest, 4);

    // Nothing kept stands in (far away): the tiles of a coarser level do, scaled, a few of
    // them drawn in place of many of the frame's own, which wait for a later frame.
    const MapProjection far = frameAt(200000, 90000, zoomed, width, height, scale);
    const std::uint64_t beforeFar = cache.tilesDrawn();
    Canvas parent =
        drawnFromTiles(cache, far, zoomed, width, height, scale, MapTileCache::Motion{0});
    Canvas farDirect = drawnDirectly(far, width, height, scale);
    EXPECT_FALSE(cache.complete());
    EXPECT_EQ(compare(farDirect, parent).magenta, 0);
    const std::uint64_t parents = cache.tilesDrawn() - beforeFar;
    EXPECT_GE(parents, 1u);
    EXPECT_LT(parents, 6u);  // the frame's own: 600 x 400 pixels over the grid

    // The same place a world further east or west shows the same parent tiles.
    for (const double worlds : {1.0, -2.0}) {
        const double shift = worlds * kMapWorldSize * zoomed;
        drawnFromTiles(cache, frameAt(200000 + shift, 90000, zoomed, width, height, scale), zoomed,
                       width, height, scale, MapTileCache::Motion{0});
        EXPECT_EQ(cache.tilesDrawn(), beforeFar + parents);
    }

    // At rest the frame's own tiles are drawn, whatever stands in.
    Canvas sharpFar = drawnFromTiles(cache, far, zoomed, width, height, scale);
    EXPECT_TRUE(cache.complete());
    EXPECT_LE(compare(farDirect, sharpFar).largest, 4);
}

TEST_F(MapTileCacheTest, TilesDrawnAheadStandInForAMoveThatReachesNewPlaces) {
    const double scale = 2;
    const double width = 300;
    const double height = 200;
    const double resolution = 1.0 / 2048;
    MapTileCache cache(std::size_t{64} << 20);
    const MapProjection here = frameAt(40000, 30000, resolution, width, height, scale);
    drawnFromTiles(cache, here, resolution, width, height, scale);
    MapTileCache::Look look;
    look.deviceScale = scale;

    // Another look's tiles would all go with the next frame: none is drawn for it.
    MapTileCache::Look other = look;
    other.version = 1;
    const MapRect around = here.visible.insetBy(-here.visible.size.width * 4, 0);
    const double parent = MapTileCache::parentResolution(resolution);
    EXPECT_FALSE(cache.drawAhead(around, parent, other, paintBackground));

    // One tile a call, until the area is covered.
    const std::uint64_t before = cache.tilesDrawn();
    int calls = 0;
    while (cache.drawAhead(around, parent, look, paintBackground) && calls < 100) {
        ++calls;
        EXPECT_EQ(cache.tilesDrawn(), before + static_cast<std::uint64_t>(calls));
    }
    EXPECT_GE(calls, 1);
    EXPECT_LT(calls, 10);

    // A pan four views away shows them scaled and draws nothing in its frame.
    const MapProjection away =
        frameAt(40000 + width * scale * 4, 30000, resolution, width, height, scale);
    const std::uint64_t drawn = cache.tilesDrawn();
    Canvas moving =
        drawnFromTiles(cache, away, resolution, width, height, scale, MapTileCache::Motion{0});
    EXPECT_EQ(cache.tilesDrawn(), drawn);
    EXPECT_FALSE(cache.complete());
    Canvas direct = drawnDirectly(away, width, height, scale);
    const Difference rough = compare(direct, moving);
    EXPECT_EQ(rough.magenta, 0);
    EXPECT_LT(rough.mean, 6);
}

}  // namespace
}  // namespace platform::map
