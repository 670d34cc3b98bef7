#include "platform/graphics/decoded_image_cache.hpp"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/platform/core/scoped_environment.hpp"

namespace platform::graphics {
namespace {

namespace fs = std::filesystem;

/// Writes an opaque PNG of one colour (0xRRGGBB) and `width` x 3 pixels.
void writePicture(const fs::path& path, std::uint32_t rgb, int width) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, 3);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0,
                         (rgb & 0xff) / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    ASSERT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(surface);
}

std::uint32_t firstPixel(const Image& image) {
    return *reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(image.surface()));
}

std::vector<fs::path> cachedFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files.push_back(entry.path());
    }
    return files;
}

/// Marks the first pixel of a decoded copy, so that a test sees which copy was mapped.
void markCopy(const fs::path& copy, std::uint32_t pixel) {
    std::fstream file(copy, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(64);
    file.write(reinterpret_cast<const char*>(&pixel), sizeof pixel);
}

TEST(DecodedImageCache, AVersionOfTheSourceIsDecodedOnceAndAnyOtherAnew) {
    core::testing::TemporaryFolder home;
    const fs::path source = fs::path(home.path()) / "world.png";
    const fs::path cache = fs::path(home.path()) / "cache";
    writePicture(source, 0x336699, 5);

    const auto first = decodedImageCached(source, cache, 2);
    ASSERT_TRUE(first);
    EXPECT_EQ(firstPixel(*first), 0xff336699u);
    EXPECT_EQ(first->pixelWidth(), 5);
    EXPECT_EQ(first->scale(), 2);
    const auto files = cachedFiles(cache);
    ASSERT_EQ(files.size(), 1u);

    // The next process takes the cached pixels: marked here, they show.
    markCopy(files[0], 0xff00ff00u);
    const auto mapped = decodedImageCached(source, cache);
    ASSERT_TRUE(mapped);
    EXPECT_EQ(firstPixel(*mapped), 0xff00ff00u);
    EXPECT_EQ(mapped->pixelHeight(), 3);

    // A new version of the source (another size, another time) replaces the copy.
    writePicture(source, 0x993300, 7);
    fs::last_write_time(source, fs::last_write_time(source) + std::chrono::seconds(5));
    const auto changed = decodedImageCached(source, cache);
    ASSERT_TRUE(changed);
    EXPECT_EQ(firstPixel(*changed), 0xff993300u);
    EXPECT_EQ(changed->pixelWidth(), 7);
    EXPECT_EQ(cachedFiles(cache).size(), 1u);
    // The image mapped before keeps its pixels.
    EXPECT_EQ(firstPixel(*mapped), 0xff00ff00u);

    // A copy cut short is decoded anew and written whole again.
    fs::resize_file(cachedFiles(cache)[0], 70);
    const auto cut = decodedImageCached(source, cache);
    ASSERT_TRUE(cut);
    EXPECT_EQ(firstPixel(*cut), 0xff993300u);
    EXPECT_GT(fs::file_size(cachedFiles(cache)[0]), 70u);
}

TEST(DecodedImageCache, ACopyShippedBesideTheSourceIsMappedOnlyWhenMadeFromItsBytes) {
    core::testing::TemporaryFolder home;
    const fs::path made = fs::path(home.path()) / "made" / "world.png";
    fs::create_directories(made.parent_path());
    writePicture(made, 0x336699, 5);
    // Made from the build's picture, shipped beside a copy of it with another time.
    const fs::path shipped = fs::path(home.path()) / "resources" / "world.png";
    fs::create_directories(shipped.parent_path());
    fs::copy_file(made, shipped);
    fs::last_write_time(shipped, fs::last_write_time(made) + std::chrono::hours(3));
    ASSERT_EQ(shippedDecodedImagePath(shipped), shipped.parent_path() / "world.argb");
    ASSERT_TRUE(writeShippedDecodedImage(made, shippedDecodedImagePath(shipped)));
    markCopy(shippedDecodedImagePath(shipped), 0xff00ff00u);

    const fs::path cache = fs::path(home.path()) / "cache";
    const auto mapped = decodedImageCached(shipped, cache);
    ASSERT_TRUE(mapped);
    EXPECT_EQ(firstPixel(*mapped), 0xff00ff00u);
    EXPECT_EQ(mapped->pixelWidth(), 5);
    EXPECT_FALSE(fs::exists(cache) && !fs::is_empty(cache));

    // Another picture of the same file size in its place (padded after its end, which a
    // reader ignores): the shipped copy is not its decoding.
    writePicture(shipped, 0x993300, 5);
    const auto size = std::max(fs::file_size(shipped), fs::file_size(made));
    fs::resize_file(shipped, size);
    fs::resize_file(made, size);
    ASSERT_TRUE(writeShippedDecodedImage(made, shippedDecodedImagePath(shipped)));
    const auto decoded = decodedImageCached(shipped, cache);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(firstPixel(*decoded), 0xff993300u);
    EXPECT_EQ(cachedFiles(cache).size(), 1u);

    // Without a cache, the same choice.
    EXPECT_EQ(firstPixel(*shippedOrDecodedImage(shipped)), 0xff993300u);
    writePicture(made, 0x993300, 5);
    fs::resize_file(made, size);
    ASSERT_TRUE(writeShippedDecodedImage(made, shippedDecodedImagePath(shipped)));
    markCopy(shippedDecodedImagePath(shipped), 0xff0000ffu);
    EXPECT_EQ(firstPixel(*shippedOrDecodedImage(shipped)), 0xff0000ffu);
    EXPECT_FALSE(shippedOrDecodedImage(fs::path(home.path()) / "missing.png"));

    EXPECT_FALSE(writeShippedDecodedImage(fs::path(home.path()) / "missing.png",
                                          fs::path(home.path()) / "missing.argb"));
    EXPECT_FALSE(fs::exists(fs::path(home.path()) / "missing.argb"));
}

TEST(DecodedImageCache, WhatCannotBeDecodedIsNeitherShownNorCached) {
    core::testing::TemporaryFolder home;
    const fs::path cache = fs::path(home.path()) / "cache";
    EXPECT_FALSE(decodedImageCached(fs::path(home.path()) / "missing.png", cache));
    const fs::path garbage = fs::path(home.path()) / "garbage.png";
    std::ofstream(garbage) << "not a picture";
    EXPECT_FALSE(decodedImageCached(garbage, cache));
    EXPECT_FALSE(fs::exists(cache) && !fs::is_empty(cache));
}

TEST(DecodedImageCache, AnOpaqueDecodedPictureIsShownOpaqueOverItsOwnPixels) {
    // Opaque pictures decode as RGB24, whose fourth byte means nothing: 0 here.
    cairo_surface_t* opaque = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 4, 2);
    cairo_surface_flush(opaque);
    unsigned char* pixels = cairo_image_surface_get_data(opaque);
    const std::uint32_t unmarked = 0x00336699u;
    for (int i = 0; i < 4; ++i) {
        std::memcpy(pixels + i * 4, &unmarked, sizeof unmarked);
    }
    cairo_surface_mark_dirty(opaque);

    const auto image = Image::fromSurface(opaque, 1);
    ASSERT_TRUE(image);
    EXPECT_EQ(cairo_image_surface_get_format(image->surface()), CAIRO_FORMAT_ARGB32);
    EXPECT_EQ(firstPixel(*image), 0xff336699u);
    // Not a copy: a decoded world picture is 16 MB.
    EXPECT_EQ(cairo_image_surface_get_data(image->surface()), pixels);
}

}  // namespace
}  // namespace platform::graphics
