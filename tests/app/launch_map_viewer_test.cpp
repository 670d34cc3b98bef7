// The launch map viewer: the animation timeline of a multi-frame image, and the download.
#include <memory>
#include <vector>

#include "app/ad_cell.hpp"
#include "app/launch_map_viewer_controller.hpp"
#include "app_ui_fixture.hpp"
#include "platform/graphics/image_context.hpp"
#include "tests/support/gif_builder.hpp"
#include "tests/support/scripted_url_session.hpp"

namespace riri {
namespace {

namespace graphics = platform::graphics;
namespace ui = platform::ui;
using Colour = testing::GifFrameSpec::Colour;
using testing::ScriptedReply;

graphics::Image pixel() {
    return *graphics::ImageContext::render({1, 1}, true, 1, [](graphics::GraphicsContext& g) {
        g.setFillColor(graphics::Color::red());
        g.fillRect({0, 0, 1, 1});
    });
}

/// A frame with GIF properties holding the two delays (none: the property is missing).
graphics::ImageSource::Frame frame(std::optional<double> unclamped, std::optional<double> delay) {
    // GifFrameProperties takes the delay first and the unclamped delay second, the reverse of this
    // function's parameter order.
    graphics::ImageFrameProperties properties;
    properties.gif = graphics::GifFrameProperties{delay, unclamped};
    return {pixel(), properties};
}

class LaunchMapViewerTest : public testing::AppUiTest {};

TEST_F(LaunchMapViewerTest, FramesAreRepeatedOncePerHundredthOfTheirDisplayTime) {
    struct Case {
        const char* name;
        std::vector<graphics::ImageSource::Frame> frames;
        std::size_t copies;
        double duration;
    };
    // This frame has properties but no GIF entry in them.
    graphics::ImageSource::Frame noGif{pixel(), graphics::ImageFrameProperties{}};
    // This frame has no properties at all.
    graphics::ImageSource::Frame noProperties{pixel(), std::nullopt};
    // This frame has properties but no image.
    graphics::ImageSource::Frame noImage{std::nullopt, graphics::ImageFrameProperties{}};
    // For each row, the frame count and the duration are checked against the sums traced above;
    // the first row gives 7 + 50 = 57 copies over 0.57 s.
    const Case cases[] = {
        {"0.07 s and 0.5 s", {frame(0.07, 0.07), frame(0.5, 0.5)}, 57, 0.57},
        {"unclamped 0, delay 0.2", {frame(0, 0.2), frame(0.1, 0.1)}, 30, 0.3},
        {"neither", {frame(std::nullopt, std::nullopt), frame(0, 0)}, 20, 0.2},
        {"below a hundredth", {frame(0.005, 0.1), frame(0.1, 0.1)}, 10, 0.105},
        {"written hundredths", {frame(0.29, 0.29), frame(0.57, 0.57)}, 86, 0.86},
        {"frames without GIF properties", {noGif, noProperties, noImage}, 0, 0},
    };
    for (const auto& c : cases) {
        auto image =
            LaunchMapViewerController::animatedImage(graphics::ImageSource("gif", c.frames));
        ASSERT_TRUE(image) << c.name;
        EXPECT_TRUE(image->isAnimated()) << c.name;
        EXPECT_EQ(image->frames().size(), c.copies) << c.name;
        EXPECT_NEAR(image->duration(), c.duration, 1e-12) << c.name;
    }
    // A single frame gives no animated image at all, even though it carries a delay.
    EXPECT_FALSE(
        LaunchMapViewerController::animatedImage(graphics::ImageSource("gif", {frame(0.1, 0.1)})));
}

// Decoded GIF bytes follow the same rule as frames given directly: delays of 7 and 50 hundredths
// give 57 copies over 0.57 s. A one-frame GIF comes back as a still image that keeps its pixel
// width of 5. Bytes that are empty or not an image give nothing.
TEST_F(LaunchMapViewerTest, BytesGiveAnAnimationAStillImageOrNothing) {
    auto animated = LaunchMapViewerController::animatedImage(
        testing::makeGif({{Colour::red, 7}, {Colour::blue, 50}}));
    ASSERT_TRUE(animated);
    EXPECT_EQ(animated->frames().size(), 57u);
    EXPECT_DOUBLE_EQ(animated->duration(), 0.57);

    auto still =
        LaunchMapViewerController::animatedImage(testing::makeGif({{Colour::green, 7}}, 5, 3));
    ASSERT_TRUE(still);
    EXPECT_FALSE(still->isAnimated());
    EXPECT_EQ(still->pixelWidth(), 5);

    EXPECT_FALSE(LaunchMapViewerController::animatedImage(""));
    EXPECT_FALSE(LaunchMapViewerController::animatedImage("<html>not found</html>"));
}

class LaunchMapViewerScreenTest : public testing::AppUiTest {
  protected:
    // Each call makes a fresh session holding exactly one scripted reply, so tasksMade() and
    // requests() describe this load alone. The session and the URL are set before the view loads.
    // drain() then hands the reply to any task the screen made, and runUntilIdle() lets the
    // main-queue work that follows finish before the checks.
    std::shared_ptr<LaunchMapViewerController> load(
        ScriptedReply reply, std::optional<std::string> url = "https://maps.example/launch.gif") {
        session = std::make_shared<testing::ScriptedURLSession>();
        session->enqueue(std::move(reply));
        auto screen = std::make_shared<LaunchMapViewerController>();
        screen->setURLSession(session);
        screen->setUrl(std::move(url));
        screen->loadViewIfNeeded();
        session->drain();
        runUntilIdle();
        return screen;
    }

    // This is kept as a member so a test can inspect the last load's session after load() returns.
    std::shared_ptr<testing::ScriptedURLSession> session;
};

// The reply has status 404 but carries GIF bytes, and the image is still shown: only the bytes
// decide. Two frames of 10 hundredths each give 20 copies.
TEST_F(LaunchMapViewerScreenTest, ShowsTheDownloadedImageOnBlackWhateverTheStatus) {
    auto screen =
        load(ScriptedReply::http(404, testing::makeGif({{Colour::red, 10}, {Colour::blue, 10}}),
                                 {{"Content-Type", "image/gif"}}));
    EXPECT_EQ(screen->view()->backgroundColor()->name(), "black");
    ASSERT_EQ(session->requests().size(), 1u);
    EXPECT_EQ(session->requests()[0].url.absoluteString(), "https://maps.example/launch.gif");
    auto imageView = screen->imageView();
    ASSERT_TRUE(imageView);
    EXPECT_EQ(imageView->superview(), screen->view());
    EXPECT_EQ(imageView->frame(), graphics::Rect(10, 10, 300, 300));
    EXPECT_EQ(imageView->contentMode(), ui::ContentMode::scaleAspectFit);
    ASSERT_TRUE(imageView->image());
    EXPECT_TRUE(imageView->image()->isAnimated());
    EXPECT_EQ(imageView->image()->frames().size(), 20u);
}

TEST_F(LaunchMapViewerScreenTest, FailuresLeaveTheScreenBlackAndBadBytesAnEmptyImageView) {
    // A transport error, a reply that is not HTTP, or no reply at all leaves the screen without an
    // image view.
    EXPECT_FALSE(load(ScriptedReply::failure(platform::core::url_error::timedOut))->imageView());
    EXPECT_FALSE(load(ScriptedReply::notHTTP("GIF89a"))->imageView());
    EXPECT_FALSE(load(ScriptedReply::nothing())->imageView());

    // An HTTP reply with undecodable bytes still adds the image view, just with no image in it.
    auto empty = load(ScriptedReply::http(200, ""));
    ASSERT_TRUE(empty->imageView());
    EXPECT_FALSE(empty->imageView()->image());

    // A missing URL makes no task, and so no image view.
    auto noAddress = load(ScriptedReply::http(200, ""), std::nullopt);
    EXPECT_EQ(session->tasksMade(), 0u);
    EXPECT_FALSE(noAddress->imageView());
    // A string that does not parse as a URL also makes no task. Because load() replaced the
    // session, the zero count belongs to this call alone.
    load(ScriptedReply::http(200, ""), "not an address");
    EXPECT_EQ(session->tasksMade(), 0u);
}

// AdCell holds its view weakly. It starts expired, and lock() returns the assigned view only while
// another owner, here `hosted`, keeps it alive.
TEST(AdCellTest, StartsWithoutItsView) {
    AdCell cell;
    EXPECT_TRUE(cell.theView.expired());
    auto hosted = std::make_shared<ui::View>();
    cell.theView = hosted;
    EXPECT_EQ(cell.theView.lock(), hosted);
}

}  // namespace
}  // namespace riri
