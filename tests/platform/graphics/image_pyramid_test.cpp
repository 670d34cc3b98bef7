/*
 * Tests halvedImage, which shrinks a picture by taking the rounded mean of each two-by-two block,
 * and ImagePyramid, which keeps halved copies of a full picture and serves one to fit a requested
 * width. The helper picture writes premultiplied ARGB32 values straight into a Cairo surface, and
 * pixelAt reads them back row by row. This lets every expectation be a whole 32-bit pixel in
 * Cairo's native layout.
 */
#include "platform/graphics/image_pyramid.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace platform::graphics {
namespace {

/// A picture of `width` x `height` premultiplied pixels given row by row.
Image picture(int width, int height, const std::vector<std::uint32_t>& pixels) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < height; ++y) {
        // Rows may be padded beyond width × 4 bytes, so each row is found by the stride rather
        // than by the width.
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            row[x] = pixels[static_cast<std::size_t>(y * width + x)];
        }
    }
    // Tells Cairo that its pixels were changed directly, which Cairo requires before the surface
    // is used again.
    cairo_surface_mark_dirty(surface);
    return *Image::fromSurface(surface);
}

std::uint32_t pixelAt(const Image& image, int x, int y) {
    cairo_surface_t* surface = image.surface();
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface));
    return row[x];
}

TEST(ImagePyramid, AHalfIsTheRoundedMeanOfEachTwoByTwo) {
    struct Case {
        const char* what;
        int width, height;
        std::vector<std::uint32_t> pixels;
        int halfWidth, halfHeight;
        std::vector<std::uint32_t> expected;
    };
    // Worked values for these cases: black and white average (0 + 255 + 255 + 0) / 4 = 127.5,
    // which rounds up to 0x80. In the channel case each channel sums to 255 + 1 = 256, which over
    // four gives 0x40. The 2 × 1 picture averages just its two pixels, so alpha 0x80 beside a
    // clear pixel gives 0x40 in both alpha and red.
    const std::vector<Case> cases = {
        {"one colour stays",
         2,
         2,
         {0xff336699, 0xff336699, 0xff336699, 0xff336699},
         1,
         1,
         {0xff336699}},
        {"black and white give the grey between, rounded up",
         2,
         2,
         {0xff000000, 0xffffffff, 0xffffffff, 0xff000000},
         1,
         1,
         {0xff808080}},
        {"each channel apart, none spilling into the next",
         2,
         2,
         {0xffff0000, 0xff00ff00, 0xff0000ff, 0xff010101},
         1,
         1,
         {0xff404040}},
        {"premultiplied: a clear pixel weighs in",
         2,
         1,
         {0x80800000, 0x00000000},
         1,
         1,
         {0x40400000}},
        {"an odd side's last column and row stand for themselves",
         3,
         3,
         {0xff000000, 0xff000000, 0xff0000fc,  //
          0xff000000, 0xff000000, 0xff0000fc,  //
          0xff00fc00, 0xff00fc00, 0xfffc0000},
         2,
         2,
         {0xff000000, 0xff0000fc, 0xff00fc00, 0xfffc0000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The halved sides are the originals divided by two and rounded up: 2 gives 1, 1 gives 1
        // and 3 gives 2.
        const Image half = halvedImage(picture(c.width, c.height, c.pixels));
        ASSERT_EQ(half.pixelWidth(), c.halfWidth);
        ASSERT_EQ(half.pixelHeight(), c.halfHeight);
        for (int y = 0; y < c.halfHeight; ++y) {
            for (int x = 0; x < c.halfWidth; ++x) {
                EXPECT_EQ(pixelAt(half, x, y),
                          c.expected[static_cast<std::size_t>(y * c.halfWidth + x)])
                    << x << "," << y;
            }
        }
    }
}

TEST(ImagePyramid, ServesTheSmallestCopyAtLeastAsWideAsAsked) {
    // A one-colour 64 × 32 picture, whose copies are 64, 32, 16, 8, 4, 2 and 1 wide.
    const ImagePyramid pyramid(picture(64, 32, std::vector<std::uint32_t>(64 * 32, 0xff102030)));
    // The rule being traced is the narrowest copy at least as wide as asked. So 32.5 needs 64, 9
    // takes 16 and 5 takes 8; anything past the full width gets the full picture, and 0.5 or 0 get
    // the 1-wide copy.
    const std::vector<std::pair<double, int>> cases = {
        {5000, 64}, {64, 64}, {40, 64}, {32.5, 64}, {32, 32}, {9, 16}, {5, 8}, {0.5, 1}, {0, 1}};
    for (const auto& [asked, served] : cases) {
        EXPECT_EQ(pyramid.forWidth(asked).pixelWidth(), served) << asked;
    }
    // Each copy is made once and kept.
    EXPECT_EQ(pyramid.forWidth(16), pyramid.forWidth(16));
    // The 16-wide copy is two halvings down, so its height is 32 halved twice, which is 8.
    EXPECT_EQ(pyramid.forWidth(16).pixelHeight(), 8);
    // Asking for exactly the full width serves the full picture rather than a copy of it.
    EXPECT_EQ(pyramid.forWidth(64), pyramid.full());
}

}  // namespace
}  // namespace platform::graphics
