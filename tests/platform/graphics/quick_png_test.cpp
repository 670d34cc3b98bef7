/*
 * Tests quickPNGData and writeQuickPNG against the encoder behind Image::pngData. Both encodings
 * of the same picture must decode to identical premultiplied bytes, with and without an opaque
 * background. The file writer must store exactly the in-memory bytes and must report failure when
 * the folder does not exist.
 */
#include "platform/graphics/quick_png.hpp"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace platform::graphics {
namespace {

/// A picture with every kind of pixel the writer treats apart: clear, translucent in steps of
/// alpha and colour (where unpremultiplying rounds), and opaque.
Image gradientPicture(bool opaque) {
    // The surface is 64 × 33 and is wrapped at scale 2. The ramp fills only the top 30 rows, so
    // the last three stay clear, or keep the background colour when opaque is set.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 33);
    cairo_t* cr = cairo_create(surface);
    if (opaque) {
        cairo_set_source_rgb(cr, 0.1, 0.2, 0.3);
        cairo_paint(cr);
    }
    cairo_pattern_t* ramp = cairo_pattern_create_linear(0, 0, 64, 0);
    // Alpha runs from 0 at the left edge to 1 at the right while the colour shifts with it, so
    // each row spans clear through opaque.
    cairo_pattern_add_color_stop_rgba(ramp, 0, 1, 0.5, 0, 0);
    cairo_pattern_add_color_stop_rgba(ramp, 1, 0.2, 0.7, 1, 1);
    cairo_set_source(cr, ramp);
    cairo_rectangle(cr, 0, 0, 64, 30);
    cairo_fill(cr);
    cairo_pattern_destroy(ramp);
    cairo_destroy(cr);
    return *Image::fromSurface(surface, 2);
}

/// The decoded pixels, premultiplied as Cairo keeps them.
std::vector<std::uint8_t> decodedPixels(const std::vector<std::uint8_t>& png) {
    const auto image = Image::fromData(std::span<const std::uint8_t>(png));
    if (!image) {
        // An empty vector stands for a PNG that did not decode.
        return {};
    }
    cairo_surface_t* surface = image->surface();
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < height; ++y) {
        const auto* row = cairo_image_surface_get_data(surface) + y * stride;
        // Copies only 4 × width bytes from each row, leaving out the stride's padding, so two
        // decodes compare equal whatever their strides.
        pixels.insert(pixels.end(), row, row + 4 * width);
    }
    return pixels;
}

TEST(QuickPNGTest, DecodesToTheSamePixelsAsCairosWriter) {
    for (const bool opaque : {false, true}) {
        const Image picture = gradientPicture(opaque);
        const auto quick = quickPNGData(picture);
        ASSERT_FALSE(quick.empty()) << opaque;
        EXPECT_EQ(decodedPixels(quick), decodedPixels(picture.pngData())) << opaque;
    }
}

TEST(QuickPNGTest, WritesTheFileAndRefusesAPlaceItCannotWrite) {
    const auto folder = std::filesystem::temp_directory_path() / "riri-quick-png-test";
    std::filesystem::create_directories(folder);
    const Image picture = gradientPicture(true);
    ASSERT_TRUE(writeQuickPNG(picture, folder / "shot.png"));
    std::ifstream file(folder / "shot.png", std::ios::binary);
    const std::vector<std::uint8_t> written{std::istreambuf_iterator<char>(file), {}};
    EXPECT_EQ(written, quickPNGData(picture));
    // The folder "missing" is never created, so the write must fail and return false.
    EXPECT_FALSE(writeQuickPNG(picture, folder / "missing" / "shot.png"));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace platform::graphics
