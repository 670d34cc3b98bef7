/*
 * Tests the satellite imagery that the base map reads from satellite.png in its data folder. The
 * first test shows that a decoded copy is written to a folder only after keepImageryDecodedIn
 * names one, and only when the map is loaded again through setDataDirectory. The second draws the
 * whole world at small sizes and compares the result with the full picture filtered down by cairo
 * in one step, so the image pyramid's smaller copies must give the same pixels. Both tests change
 * global BaseMap settings and reset the data directory to nullopt at the end.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>

#include "platform/graphics/bitmap.hpp"
#include "platform/graphics/image_context.hpp"
#include "platform/map/base_map.hpp"
#include "tests/platform/core/scoped_environment.hpp"

namespace platform::map {
namespace {

namespace fs = std::filesystem;

TEST(BaseMapImagery, IsKeptDecodedOnlyForAProcessThatAsks) {
    core::testing::TemporaryFolder home;
    const fs::path data = fs::path(home.path()) / "basemap";
    fs::create_directories(data);
    // A 16 by 16 surface is written straight out as PNG; its pixels don't matter here, only that a
    // picture exists.
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 16, 16);
    ASSERT_EQ(cairo_surface_write_to_png(picture, (data / "satellite.png").c_str()),
              CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(picture);
    const fs::path kept = fs::path(home.path()) / "kept";

    BaseMap::setDataDirectory(data.string());
    ASSERT_TRUE(BaseMap::shared()->imagery());
    // Without a folder to keep decoded imagery in, loading writes nothing there.
    EXPECT_FALSE(fs::exists(kept));

    BaseMap::keepImageryDecodedIn(kept.string());
    BaseMap::setDataDirectory(data.string());  // a fresh process's map
    ASSERT_TRUE(BaseMap::shared()->imagery());
    EXPECT_EQ(BaseMap::shared()->imagery()->full().pixelWidth(), 16);
    ASSERT_TRUE(fs::exists(kept));
    // Exactly one entry in kept: the load wrote a single decoded copy.
    EXPECT_EQ(std::distance(fs::directory_iterator(kept), fs::directory_iterator()), 1);

    // Both settings go back to nullopt, so later tests get the shared map with no data folder and
    // nothing kept.
    BaseMap::keepImageryDecodedIn(std::nullopt);
    BaseMap::setDataDirectory(std::nullopt);
}

/// The world drawn `side` device pixels wide on a screen of `scale` pixels a point.
graphics::Image worldAt(double side, double scale, const BaseMap& map) {
    // The context is side/scale points wide at scale pixels a point, so its bitmap is side pixels
    // wide; for example, 96 at scale 3 gives 32 points.
    graphics::ImageContext image({side / scale, side / scale}, true, scale);
    // The projection spans the whole world square at kMapWorldSize / side * scale map points per
    // view point, so the world exactly fills the image.
    map.draw(image.context(),
             {{{0, 0}, {kMapWorldSize, kMapWorldSize}}, kMapWorldSize / side * scale},
             MapType::satellite, graphics::UserInterfaceStyle::light);
    return *image.image();
}

TEST(BaseMapImagery, ZoomedOutIsDrawnFromSmallerCopiesWithTheSamePixels) {
    core::testing::TemporaryFolder home;
    const fs::path data = fs::path(home.path()) / "basemap";
    fs::create_directories(data);
    // Blocks of colour with a fine grain over them: a wrong copy, offset or scale shows.
    constexpr int kSide = 512;
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSide, kSide);
    auto* pixels = cairo_image_surface_get_data(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    for (int y = 0; y < kSide; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(pixels + y * stride);
        for (int x = 0; x < kSide; ++x) {
            // Each channel carries its own pattern: red steps every 64 columns plus a one-pixel
            // checker, green steps every 64 rows, and blue is a 16-pixel checker. For example,
            // x=65, y=0 gives red 32+16=48, green 0 and blue 0.
            const int red = (x / 64) * 32 + ((x + y) % 2) * 16;
            const int green = (y / 64) * 32;
            const int blue = ((x / 16 + y / 16) % 2) * 200;
            row[x] = 0xff000000u | static_cast<std::uint32_t>(red << 16 | green << 8 | blue);
        }
    }
    // Pixels written directly into the surface's memory must be marked dirty, so cairo uses them
    // when it writes the PNG.
    cairo_surface_mark_dirty(picture);
    ASSERT_EQ(cairo_surface_write_to_png(picture, (data / "satellite.png").c_str()),
              CAIRO_STATUS_SUCCESS);
    BaseMap::setDataDirectory(data.string());
    const auto map = BaseMap::shared();
    const graphics::ImagePyramid* pyramid = map->imagery();
    ASSERT_TRUE(pyramid);

    // Each width is under 512, so the pyramid must choose a copy smaller than the full picture, as
    // checked below.
    for (const auto& [side, scale] : {std::pair{200.0, 1.0}, {96.0, 3.0}, {60.0, 2.0}}) {
        SCOPED_TRACE(side);
        // What the whole picture gives, filtered down in one step.
        graphics::ImageContext expected({side / scale, side / scale}, true, scale);
        cairo_t* cr = expected.context().cairo();
        // Scaling by side/scale/512 maps the 512-pixel picture onto side/scale points, which the
        // context's scale turns into side pixels.
        cairo_scale(cr, side / scale / kSide, side / scale / kSide);
        cairo_set_source_surface(cr, pyramid->full().surface(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        EXPECT_LT(pyramid->forWidth(side).pixelWidth(), kSide);

        const auto drawn = graphics::Bitmap::fromImage(worldAt(side, scale, *map));
        const auto whole = graphics::Bitmap::fromImage(*expected.image());
        ASSERT_EQ(drawn.data().size(), whole.data().size());
        double difference = 0;
        for (std::size_t i = 0; i < drawn.data().size(); ++i) {
            difference += std::abs(int(drawn.data()[i]) - int(whole.data()[i]));
        }
        // The mean absolute difference per byte must stay under 3 on a 0 to 255 scale, so small
        // differences in filtering pass.
        EXPECT_LT(difference / static_cast<double>(drawn.data().size()), 3.0);
    }
    cairo_surface_destroy(picture);
    BaseMap::setDataDirectory(std::nullopt);
}

}  // namespace
}  // namespace platform::map
