/*
 * Checks that pictures too large in a side, in pixels or, for animations, in all their frames
 * together are refused by both Image::fromData and ImageSource::create. It also checks that the
 * map-tile limits are tighter than the default ones, that an interlaced GIF's rows are put back in
 * order, and that each seed in the image fuzzer's corpus is read as an image. Pictures are built
 * in memory by the PNG and GIF builders, or by calling giflib's encoder directly. They are handed
 * over as byte spans through bytesOf, and each table case is traced by its name so a failing row
 * can be told apart.
 */
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/core/atomic_file.hpp"
#include "platform/graphics/bitmap.hpp"
#include "platform/graphics/image.hpp"
#include "platform/graphics/image_source.hpp"
#include "tests/support/gif_builder.hpp"
#include "tests/support/png_builder.hpp"

namespace platform::graphics {
namespace {

using riri::testing::GifFrameSpec;
using riri::testing::makeBlankPng;
using riri::testing::makeGif;

// Views the string's bytes without copying them, so the span is valid only while the string lives;
// each call below passes it straight into the reader under test.
std::span<const std::uint8_t> bytesOf(const std::string& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// Makes count frames of the builder's default spec, so a case can give makeGif a frame count
// alone.
std::vector<GifFrameSpec> frames(std::size_t count) {
    return std::vector<GifFrameSpec>(count, GifFrameSpec{});
}

// Every case is checked against both readers: still says whether Image::fromData decodes it, and
// animated says whether ImageSource::create accepts it. The two differ only for the 17-frame GIF.
TEST(ImageLimitsTest, PicturesPastTheirSidesOrPixelsAreRefusedBeforeDecoding) {
    struct Case {
        const char* name;
        std::string bytes;
        bool still;     // Image::fromData: the first frame
        bool animated;  // ImageSource: every frame
    };
    // The limits these cases pin down: a side of at most 8192, and at most 4096 × 4096 =
    // 16,777,216 pixels, so 4097 × 4096 is one column too many. A blank 8000 × 8000 PNG is tiny on
    // disk but would need 64,000,000 pixels at four bytes each. Sixteen frames of 1024 × 1024 make
    // exactly 16,777,216 pixels and pass; seventeen make 17,825,792 and fail as an animation,
    // while the still decoder reads only the first frame.
    const Case cases[] = {
        {"PNG 8192 wide", makeBlankPng(8192, 1), true, true},
        {"PNG 8193 wide", makeBlankPng(8193, 1), false, false},
        {"PNG 8193 high", makeBlankPng(1, 8193), false, false},
        {"PNG 4096 square", makeBlankPng(4096, 4096), true, true},
        {"PNG one column more", makeBlankPng(4097, 4096), false, false},
        {"PNG of 8 kB that decodes to 256 MB", makeBlankPng(8000, 8000), false, false},
        {"GIF 8192 wide", makeGif(frames(1), 8192, 1), true, true},
        {"GIF 8193 wide", makeGif(frames(1), 8193, 1), false, false},
        {"GIF frame wider than its screen", makeGif({{.width = 9000, .height = 2}}, 1, 1), false,
         false},
        {"GIF frame of more pixels than a picture",
         makeGif({{.width = 4097, .height = 4096}}, 1, 1), false, false},
        // All frames together are held to a picture's pixels; a still reads only the first.
        {"GIF of 16 frames of 1024 square", makeGif(frames(16), 1024, 1024), true, true},
        {"GIF of 17 frames of 1024 square", makeGif(frames(17), 1024, 1024), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both readers get the same bytes, so each case shows that the limit is checked at both
        // entry points, not just one.
        EXPECT_EQ(Image::fromData(bytesOf(c.bytes)).has_value(), c.still);
        const auto source = ImageSource::create(bytesOf(c.bytes));
        EXPECT_EQ(source.has_value(), c.animated);
    }
}

// ImageLimits::mapTile allows at most 512 on a side, as these cases pin down. A 512 × 512 PNG or
// GIF decodes, while a PNG 513 wide, or a GIF whose frame alone is 513 wide on a 1 × 1 screen,
// does not.
TEST(ImageLimitsTest, MapTilesAreHeldToTheSizeOfATile) {
    const ImageLimits tile = ImageLimits::mapTile();
    struct Case {
        std::string bytes;
        bool decoded;
    };
    const Case cases[] = {
        {makeBlankPng(256, 256), true},
        {makeBlankPng(512, 512), true},
        {makeBlankPng(513, 1), false},
        {makeGif(frames(1), 512, 512), true},
        {makeGif({{.width = 513, .height = 1}}, 1, 1), false},
    };
    for (const Case& c : cases) {
        // The scale 1.0 is given only so that the tile limits, the next argument, can be passed.
        EXPECT_EQ(Image::fromData(bytesOf(c.bytes), 1.0, tile).has_value(), c.decoded);
    }
}

// Rows of an interlaced GIF come in four passes; each must land on its own row.
TEST(ImageLimitsTest, InterlacedGifRowsLandInPlace) {
    // Eleven rows reach every interlace pass: rows 0 and 8 in the first, 4 in the second, 2, 6 and
    // 10 in the third, and the odd rows 1 to 9 in the fourth.
    constexpr int kWidth = 2;
    constexpr int kHeight = 11;
    std::string bytes;
    // This is giflib's output callback: it appends each block to the string passed as user data
    // and reports the whole length as written.
    auto write = [](GifFileType* gif, const GifByteType* data, int length) {
        static_cast<std::string*>(gif->UserData)
            ->append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
        return length;
    };
    int error = 0;
    // &bytes becomes gif->UserData, which the callback casts back, so the string must outlive the
    // encoder until EGifCloseFile.
    GifFileType* gif = EGifOpen(&bytes, write, &error);
    ASSERT_NE(gif, nullptr);
    // Rows cycle through the first three colours by y % 3, so no row ever uses the fourth.
    GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    // Sets a screen of kWidth × kHeight with colour resolution 2 and background index 0.
    EGifPutScreenDesc(gif, kWidth, kHeight, 2, 0, map);
    // The true argument marks the image as interlaced, so a reader takes the lines in pass order;
    // the loop below must write them in exactly that order.
    EGifPutImageDesc(gif, 0, 0, kWidth, kHeight, true, nullptr);
    // Gives the first row of each of the four interlace passes; the step for each pass follows.
    const int firstRow[4] = {0, 4, 2, 1};
    const int rowStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (int y = firstRow[pass]; y < kHeight; y += rowStep[pass]) {
            // Both pixels of row y take colour index y % 3, so a row that lands in the wrong place
            // shows a wrong colour. For example, row 4 gets index 1, which is green.
            GifPixelType row[kWidth] = {static_cast<GifPixelType>(y % 3),
                                        static_cast<GifPixelType>(y % 3)};
            EGifPutLine(gif, row, kWidth);
        }
    }
    EGifCloseFile(gif, &error);
    // The test keeps ownership of the colour map and frees it only after the file is closed.
    GifFreeMapObject(map);

    const auto image = Image::fromData(bytesOf(bytes));
    ASSERT_TRUE(image);
    const Bitmap bitmap = Bitmap::fromImage(*image);
    for (int y = 0; y < kHeight; ++y) {
        // Column 1 is checked on every row, so each row written out of order by its pass must have
        // been put back at y.
        const auto pixel = bitmap.pixel(1, y);
        const GifColorType& expected = colours[y % 3];
        // Every pixel is expected fully opaque, because the file names no transparent index.
        EXPECT_EQ(pixel, (Bitmap::Pixel{expected.Red, expected.Green, expected.Blue, 255}))
            << "row " << y;
    }
}

// The fuzzer starts from these: each is a whole image of its format.
TEST(ImageLimitsTest, TheImageFuzzersSeedsAreImages) {
    // The corpus is reached through the parent of the resources directory.
    const auto corpus = std::filesystem::path(RIRI_RESOURCES) / "../fuzz/corpus/image_decode";
    std::size_t seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        const auto bytes = core::readFileContents(entry.path().string());
        ASSERT_TRUE(bytes) << entry.path();
        // ImageSource::create is used so that a seed must pass the limits on all its frames, not
        // just on the first.
        EXPECT_TRUE(ImageSource::create(*bytes)) << entry.path();
        ++seeds;
    }
    // An empty corpus would let the loop pass without checking anything; counting the seeds makes
    // that case fail.
    EXPECT_GT(seeds, 0u);
}

}  // namespace
}  // namespace platform::graphics
