// Animated images: GIF frames with their delays, the frame on show over time.
#include "platform/components/animated_image.hpp"
#include "components_fixture.hpp"
#include "platform/components/animated_image_view.hpp"
#include "platform/graphics/image_context.hpp"
#include "tests/support/gif_builder.hpp"

namespace platform::components {
namespace {

using riri::testing::GifFrameSpec;
using riri::testing::makeGif;
using testing::ComponentsTest;
using Colour = GifFrameSpec::Colour;

class AnimatedImageTest : public ComponentsTest {};

TEST_F(AnimatedImageTest, GifFramesKeepTheirDelaysAndLoop) {
    // Delays are written in hundredths of a second, so 7 reads as 0.07 s and 50 as 0.5 s; the
    // trailing 6 and 4 come back as the image's size.
    auto image = AnimatedImage::fromData(
        makeGif({{Colour::red, 7}, {Colour::green, 50}, {Colour::blue, 0}}, 6, 4));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->frames().size(), 3u);
    EXPECT_DOUBLE_EQ(image->frames()[0].delay, 0.07);
    EXPECT_DOUBLE_EQ(image->frames()[1].delay, 0.5);
    EXPECT_DOUBLE_EQ(image->frames()[2].delay, 0.1);  // no delay written: players use 0.1 s
    // 0.07 + 0.5 + 0.1 = 0.67, with the third frame counting its 0.1 s default.
    EXPECT_DOUBLE_EQ(image->duration(), 0.67);
    EXPECT_EQ(image->size(), (graphics::Size{6, 4}));

    struct Case {
        double elapsed;
        std::size_t frame;
    };
    // Frame 0 spans [0, 0.07), frame 1 spans [0.07, 0.57) and frame 2 spans [0.57, 0.67). A
    // negative time gives frame 0, and a time past the duration wraps: 0.68 is 0.01 in (frame 0)
    // and 1.0 is 0.33 in (frame 1).
    for (const Case c : {Case{-1, 0}, Case{0, 0}, Case{0.069, 0}, Case{0.071, 1}, Case{0.56, 1},
                         Case{0.6, 2}, Case{0.68, 0}, Case{1.0, 1}}) {
        EXPECT_EQ(image->frameIndexAt(c.elapsed), c.frame) << c.elapsed;
    }
}

TEST_F(AnimatedImageTest, StillImagesAndOtherBytes) {
    auto png = graphics::ImageContext::render({3, 2}, true, 1, [](graphics::GraphicsContext& c) {
        c.setFillColor(graphics::Color::red());
        c.fillRect({0, 0, 3, 2});
    });
    ASSERT_TRUE(png);
    const auto bytes = png->pngData();
    auto still = AnimatedImage::fromData(std::span<const std::uint8_t>(bytes.data(), bytes.size()));
    ASSERT_TRUE(still);
    EXPECT_EQ(still->frames().size(), 1u);
    // A single still frame has no duration, so any time shows frame 0.
    EXPECT_DOUBLE_EQ(still->duration(), 0);
    EXPECT_EQ(still->frameIndexAt(5), 0u);

    EXPECT_FALSE(AnimatedImage::fromData(std::string_view("not an image")));
    EXPECT_FALSE(AnimatedImage::fromData(std::string_view()));

    // A platform animated image: its frames share its duration evenly.
    auto even = AnimatedImage::fromImage(graphics::Image::animated({*png, *png, *png, *png}, 1.0));
    ASSERT_TRUE(even);
    EXPECT_DOUBLE_EQ(even->frames()[3].delay, 0.25);
    EXPECT_FALSE(AnimatedImage::fromImage(graphics::Image::animated({}, 1.0)));
}

TEST_F(AnimatedImageTest, TheViewShowsTheFrameOfTheClock) {
    auto view = std::make_shared<AnimatedImageView>(graphics::Rect(0, 0, 60, 40));
    view->setAnimatedImage(
        AnimatedImage::fromData(makeGif({{Colour::red, 10}, {Colour::green, 20}})));
    EXPECT_TRUE(view->isAnimating());
    EXPECT_EQ(view->currentFrameIndex(), 0u);
    // Delays of 0.1 and 0.2 s make a 0.3 s loop. At 0.15 s the second frame shows; at 0.35 s the
    // clock has wrapped to 0.05 s, which is the first frame.
    advance(0.15);
    EXPECT_EQ(view->currentFrameIndex(), 1u);
    advance(0.2);
    EXPECT_EQ(view->currentFrameIndex(), 0u);
    // Once stopped, the frame holds; had it kept running it would have reached 0.45 s, which is
    // the second frame.
    view->stopAnimating();
    advance(0.1);
    EXPECT_EQ(view->currentFrameIndex(), 0u);

    // A one-frame image leaves nothing to animate.
    view->setAnimatedImage(AnimatedImage::fromData(makeGif({{Colour::red, 10}})));
    EXPECT_FALSE(view->isAnimating());
}

}  // namespace
}  // namespace platform::components
