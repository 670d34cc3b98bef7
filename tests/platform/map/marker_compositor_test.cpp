#include "platform/map/marker_compositor.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/graphics/graphics_context.hpp"
#include "platform/graphics/image_context.hpp"

namespace platform::map {
namespace {

/// A 12-point square picture: a dark disc on a transparent ground, at `scale`.
graphics::Image disc(double scale) {
    auto image = graphics::ImageContext::render(
        {12, 12}, false, scale, [](graphics::GraphicsContext& context) {
            context.setFillColor(graphics::Color{0.1, 0.2, 0.6, 1});
            context.fillEllipse({1, 1, 10, 10});
        });
    return *image;
}

struct Target {
    explicit Target(double scale)
        : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 100, 80), cairo_surface_destroy),
          cr(cairo_create(surface.get()), cairo_destroy) {
        cairo_set_source_rgb(cr.get(), 1, 1, 1);
        cairo_paint(cr.get());
        cairo_scale(cr.get(), scale, scale);
    }
    std::uint32_t pixel(int x, int y) {
        cairo_surface_flush(surface.get());
        const auto* data = cairo_image_surface_get_data(surface.get());
        const int stride = cairo_image_surface_get_stride(surface.get());
        return *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
    }
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface;
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr;
};

TEST(MarkerCompositorTest, APictureOfAnotherScaleIsBlendedAtTheTargetsScale) {
    // An @3x picture on a scale 2 bitmap, as the tablet draws the markers' artwork, placed
    // off the pixel grid; Cairo drawing the scaled picture at the nearest pixel is the
    // reference.
    const graphics::Image picture = disc(3);
    const graphics::Point centre{20.3, 15.8};
    for (int frame = 0; frame < 2; ++frame) {  // the second frame takes the kept sprite
        Target blended(2);
        {
            graphics::GraphicsContext context(blended.cr.get());
            MarkerCompositor compositor(context);
            compositor.draw(picture, centre);
        }
        Target drawn(2);
        cairo_t* cr = drawn.cr.get();
        cairo_identity_matrix(cr);
        cairo_translate(cr, std::round((centre.x - 6) * 2), std::round((centre.y - 6) * 2));
        cairo_scale(cr, 2.0 / 3, 2.0 / 3);
        cairo_set_source_surface(cr, picture.surface(), 0, 0);
        cairo_paint(cr);

        int largest = 0;
        int covered = 0;
        for (int y = 0; y < 80; ++y) {
            for (int x = 0; x < 100; ++x) {
                const std::uint32_t a = blended.pixel(x, y);
                const std::uint32_t b = drawn.pixel(x, y);
                covered += ((a >> 16) & 0xff) < 0x80 ? 1 : 0;  // red: the disc has little
                for (int shift = 0; shift < 24; shift += 8) {
                    largest = std::max(largest, std::abs(static_cast<int>((a >> shift) & 0xff) -
                                                         static_cast<int>((b >> shift) & 0xff)));
                }
            }
        }
        EXPECT_LE(largest, 40) << frame;  // edges filtered a little differently
        // A disc of 10 points at scale 2: about 78 % of 20 x 20 pixels.
        EXPECT_NEAR(covered, 314, 30) << frame;
        EXPECT_LT((blended.pixel(41, 31) >> 16) & 0xff, 0x40u) << frame;  // the disc's middle
    }
}

}  // namespace
}  // namespace platform::map
