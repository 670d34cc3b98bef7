// Frames drawn into kept bitmaps: an image handed out never changes, and a bitmap drawn into
// again starts clear.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace platform::ui
