// Frames drawn into kept bitmaps: an image handed out never changes, and a bitmap drawn into
// again starts clear.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/graphics/bitmap.hpp"
#include "platform/ui/renderer.hpp"
#include "platform/ui/view.hpp"

namespace platform::ui {
namespace {

graphics::Bitmap::Pixel middleOf(const graphics::Image& image) {
    return graphics::Bitmap::fromImage(image).pixel(image.pixelWidth() / 2,
                                                    image.pixelHeight() / 2);
}

TEST(RendererFramesTest, HeldFramesKeepTheirPixelsAndReusedBitmapsStartClear) {
    auto view = std::make_shared<View>(graphics::Rect(0, 0, 20, 10));
    view->setBackgroundColor(graphics::Color::red());
    const auto red = Renderer::render(*view, 2);
    ASSERT_TRUE(red);
    view->setBackgroundColor(graphics::Color::blue());
    auto blue = Renderer::render(*view, 2);
    ASSERT_TRUE(blue);
    view->setBackgroundColor(graphics::Color::green());
    auto green = Renderer::render(*view, 2);  // both kept bitmaps are held: a third one
    ASSERT_TRUE(green);
    EXPECT_EQ(middleOf(*red), (graphics::Bitmap::Pixel{255, 0, 0, 255}));
    EXPECT_EQ(middleOf(*blue), (graphics::Bitmap::Pixel{0, 0, 255, 255}));
    EXPECT_EQ(middleOf(*green), (graphics::Bitmap::Pixel{0, 255, 0, 255}));

    // Released frames' bitmaps are drawn into again, cleared first.
    blue.reset();
    green.reset();
    view->setBackgroundColor(std::nullopt);
    const auto clear = Renderer::render(*view, 2);
    ASSERT_TRUE(clear);
    EXPECT_EQ(middleOf(*clear)[3], 0);
    EXPECT_EQ(middleOf(*red), (graphics::Bitmap::Pixel{255, 0, 0, 255}));
}

TEST(RendererFramesTest, FramesDrawnOneAfterAnotherShareOneBitmap) {
    // A window draws a frame, uploads it and lets it go: the next frame is drawn into the
    // same bitmap rather than into a new one of the window's size.
    auto view = std::make_shared<View>(graphics::Rect(0, 0, 400, 300));
    view->setBackgroundColor(graphics::Color::red());
    const void* first = nullptr;
    for (int frame = 0; frame < 4; ++frame) {
        const auto image = Renderer::render(*view, 2);
        ASSERT_TRUE(image);
        if (frame == 0) {
            first = image->surface();
        }
        EXPECT_EQ(static_cast<const void*>(image->surface()), first);
    }
}

TEST(RendererFramesTest, ATranslucentViewBlendsAllItsSubviewsDrawAndNothingElse) {
    auto window = std::make_shared<View>(graphics::Rect(0, 0, 100, 100));
    window->setBackgroundColor(graphics::Color::white());
    // Its subviews reach out of it: one to the right, one inside a scaled child.
    auto translucent = std::make_shared<View>(graphics::Rect(10, 10, 20, 20));
    translucent->setBackgroundColor(graphics::Color::red());
    translucent->setAlpha(0.5);
    auto outside = std::make_shared<View>(graphics::Rect(30, 0, 30, 10));
    outside->setBackgroundColor(graphics::Color::red());
    translucent->addSubview(outside);
    auto scaled = std::make_shared<View>(graphics::Rect(0, 40, 20, 20));
    scaled->setBackgroundColor(graphics::Color::blue());
    scaled->setAlpha(0.5);
    scaled->setTransform(graphics::AffineTransform::scale(2, 2));
    window->addSubview(translucent);
    window->addSubview(scaled);

    const auto image = Renderer::render(*window, 1);
    ASSERT_TRUE(image);
    const auto bitmap = graphics::Bitmap::fromImage(*image);
    const graphics::Bitmap::Pixel pink{255, 127, 127, 255};
    const graphics::Bitmap::Pixel lilac{127, 127, 255, 255};
    const graphics::Bitmap::Pixel white{255, 255, 255, 255};
    auto near = [](graphics::Bitmap::Pixel a, graphics::Bitmap::Pixel b) {
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (std::abs(int(a[i]) - int(b[i])) > 1) {
                return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(near(bitmap.pixel(15, 15), pink));  // the view itself
    EXPECT_TRUE(near(bitmap.pixel(55, 15), pink));  // its subview, well outside it
    EXPECT_TRUE(near(bitmap.pixel(15, 25), pink));
    EXPECT_TRUE(near(bitmap.pixel(55, 25), white));  // below the subview: untouched
    // Scaled about its centre to 40 x 40 points from (-10, 30).
    EXPECT_TRUE(near(bitmap.pixel(1, 31), lilac));
    EXPECT_TRUE(near(bitmap.pixel(28, 68), lilac));
    EXPECT_TRUE(near(bitmap.pixel(32, 50), white));
}

}  // namespace
}  // namespace platform::ui
