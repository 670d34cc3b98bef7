// Magnitude colours, the gradient background, image operations and map values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "model/ui/action_data.hpp"
#include "model/ui/image_operations.hpp"
#include "model/ui/magnitude_color.hpp"
#include "model/ui/map_values.hpp"
#include "model/ui/ui_view_with_gradient.hpp"
#include "platform/graphics/bitmap.hpp"
#include "platform/graphics/color_catalog.hpp"
#include "platform/graphics/image_context.hpp"
#include "platform/graphics/resource_locator.hpp"
#include "platform/graphics/screen.hpp"
#include "platform/ui/renderer.hpp"

namespace riri {
namespace {

namespace graphics = platform::graphics;
namespace ui = platform::ui;

class ModelUiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Resource lookup is pointed at RIRI_RESOURCES and the catalog reloaded, so named colours
        // such as "darkLabel" resolve.
        graphics::ResourceLocator::setResourcesDirectory(RIRI_RESOURCES);
        graphics::ColorCatalog::shared().reload();
    }
};

/// A 4 x 2 point image at scale 2: its left half opaque `colour`, its right half clear.
graphics::Image halfImage(const graphics::Color& colour) {
    // At scale 2 the image is 8 x 4 pixels, so pixel columns 0–3 are coloured and 4–7 clear.
    return *graphics::ImageContext::render({4, 2}, false, 2, [&](graphics::GraphicsContext& g) {
        g.setFillColor(colour);
        g.fillRect({0, 0, 2, 2});
    });
}

TEST_F(ModelUiTest, MagnitudeColoursByBand) {
    struct Case {
        float magnitude;
        graphics::Color colour;
    };
    const graphics::Color darkRed(211.0 / 255.0, 0, 0, 1);
    // Bands: below 3 darkLabel, 3 to below 4 purple, 4 orange, 5 to below 6.5 dark red (211/255),
    // 6.5 and above red; NaN expects the same red as the top band.
    const Case cases[] = {
        {-1.0F, *graphics::Color::named("darkLabel")},
        {2.99F, *graphics::Color::named("darkLabel")},
        {3.0F, graphics::Color::systemPurple()},
        {3.99F, graphics::Color::systemPurple()},
        {4.0F, graphics::Color::systemOrange()},
        {5.0F, darkRed},
        {6.49F, darkRed},
        {6.5F, graphics::Color(1, 0, 0, 1)},
        {9.0F, graphics::Color(1, 0, 0, 1)},
        {std::numeric_limits<float>::quiet_NaN(), graphics::Color(1, 0, 0, 1)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(magnitudeColor(c.magnitude), c.colour) << c.magnitude;
    }
    // The band colour keeps its catalog name, not only its components.
    EXPECT_EQ(magnitudeColor(2.0F).name(), "darkLabel");
    EXPECT_EQ(magnitudeColor(3.5F).name(), graphics::Color::systemPurple().name());
}

TEST_F(ModelUiTest, GradientViewFadesFromWhiteToLightGreyUnlessSkipped) {
    // A 10 x 100 view rendered at scale 1 gives pixel rows 0–99, so row 0 is the top edge and 99
    // the bottom.
    auto view = std::make_shared<UIViewWithGradient>(graphics::Rect(0, 0, 10, 100));
    EXPECT_FALSE(view->skipGradient());
    const graphics::Bitmap drawn = graphics::Bitmap::fromImage(*ui::Renderer::render(*view, 1));
    for (int x : {0, 9}) {
        const auto top = drawn.pixel(x, 0);
        const auto bottom = drawn.pixel(x, 99);
        // The top is opaque white and the bottom about 230 grey; a tolerance of 1 allows for
        // rounding.
        EXPECT_NEAR(top[0], 255, 1);
        EXPECT_EQ(top[3], 255);
        EXPECT_NEAR(bottom[0], 230, 1);
        EXPECT_NEAR(bottom[1], 230, 1);
        EXPECT_NEAR(bottom[2], 230, 1);
    }
    // Row 30 is lighter than row 70, so the fade runs from the top downward.
    EXPECT_GT(drawn.pixel(5, 30)[0], drawn.pixel(5, 70)[0]);

    view->setSkipGradient(true);
    const graphics::Bitmap plain = graphics::Bitmap::fromImage(*ui::Renderer::render(*view, 1));
    // With the gradient skipped nothing is drawn and both ends stay fully clear.
    EXPECT_EQ(plain.pixel(5, 0)[3], 0);
    EXPECT_EQ(plain.pixel(5, 99)[3], 0);
}

TEST_F(ModelUiTest, TintedFillsTheSourcesShapeUpright) {
    const graphics::Image source =
        *graphics::ImageContext::render({4, 2}, false, 2, [](graphics::GraphicsContext& g) {
            g.setFillColor(graphics::Color::black());
            // The top point row of this scale-2 image is pixel rows 0–1.
            g.fillRect({0, 0, 4, 1});  // top row only
        });
    auto result = tinted(source, graphics::Color(0, 0, 1, 1));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->size(), source.size());
    EXPECT_EQ(result->scale(), 2);
    const graphics::Bitmap b = graphics::Bitmap::fromImage(*result);
    // Pixel (1, 0) in the top rows turns opaque blue and (1, 3) stays clear, so the shape keeps
    // its place and isn't flipped.
    EXPECT_EQ(b.pixel(1, 0), (graphics::Bitmap::Pixel{0, 0, 255, 255}));
    EXPECT_EQ(b.pixel(1, 3)[3], 0);

    const graphics::Image clear =
        *graphics::ImageContext::render({3, 3}, false, 1, [](graphics::GraphicsContext&) {});
    const graphics::Bitmap none =
        graphics::Bitmap::fromImage(*tinted(clear, graphics::Color::red()));
    // Alpha is every fourth byte from index 3; a fully clear source stays fully clear after
    // tinting.
    for (std::size_t i = 3; i < none.data().size(); i += 4) {
        ASSERT_EQ(none.data()[i], 0);
    }
    // An animated image with no frames gives no result.
    EXPECT_FALSE(tinted(graphics::Image::animated({}, 1), graphics::Color::red()));
}

TEST_F(ModelUiTest, AlphaAndColourImages) {
    auto faded = withAlpha(halfImage(graphics::Color::red()), 0.5);
    ASSERT_TRUE(faded);
    EXPECT_EQ(faded->size(), (graphics::Size{4, 2}));
    const graphics::Bitmap f = graphics::Bitmap::fromImage(*faded);
    // Alpha 0.5 on an opaque pixel gives about 128, while pixel column 7 from the clear half stays
    // 0.
    EXPECT_NEAR(f.pixel(0, 0)[3], 128, 1);
    EXPECT_EQ(f.pixel(7, 0)[3], 0);

    // A main screen of scale 3 makes imageFromColor render 2 x 5 points as 6 x 15 pixels, so (5,
    // 14) is the last pixel; the override is removed right after so later tests see the real
    // screen.
    graphics::Screen::overrideMain(graphics::Screen{graphics::Rect(0, 0, 390, 844), 3});
    auto filled = imageFromColor(graphics::Color::green(), {2, 5});
    graphics::Screen::overrideMain(std::nullopt);
    ASSERT_TRUE(filled);
    EXPECT_EQ(filled->scale(), 3);
    EXPECT_EQ(filled->pixelWidth(), 6);
    EXPECT_EQ(graphics::Bitmap::fromImage(*filled).pixel(5, 14),
              (graphics::Bitmap::Pixel{0, 255, 0, 255}));
    // A zero width yields no image.
    EXPECT_FALSE(imageFromColor(graphics::Color::green(), {0, 5}));
}

TEST_F(ModelUiTest, InvertedAlphaMaskSwapsOpaqueAndClearAtOnePixelPerPoint) {
    // The mask is made at scale 1, so the 4-point width is 4 pixels; the opaque left half becomes
    // clear at (0, 0) and the clear right half opaque at (3, 1).
    auto mask = invertedAlphaMask(halfImage(graphics::Color(1, 0, 0, 1)));
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->pixelWidth(), 4);
    EXPECT_EQ(mask->scale(), 1);
    const graphics::Bitmap m = graphics::Bitmap::fromImage(*mask);
    EXPECT_EQ(m.pixel(0, 0)[3], 0);
    EXPECT_EQ(m.pixel(3, 1)[3], 255);
}

TEST_F(ModelUiTest, MaskingColorRangeRecoloursTheMatchingPixelsAtThreeTimesTheSize) {
    // Left half light grey (in range), right half dark grey (out of range), nothing clear.
    const graphics::Image source =
        *graphics::ImageContext::render({2, 1}, false, 1, [](graphics::GraphicsContext& g) {
            g.setFillColor(graphics::Color(200 / 255.0, 200 / 255.0, 200 / 255.0, 1));
            g.fillRect({0, 0, 1, 1});
            g.setFillColor(graphics::Color(50 / 255.0, 50 / 255.0, 50 / 255.0, 1));
            g.fillRect({1, 0, 1, 1});
        });
    // With bounds 255, 255, 255 the light grey pixel (200) is recoloured blue and the dark one
    // (50) is kept; the 2 x 1 source becomes 6 x 3 pixels.
    auto result = maskingColorRange(source, graphics::Color(0, 0, 1, 1), 255, 255, 255);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->pixelWidth(), 6);
    EXPECT_EQ(result->pixelHeight(), 3);
    const graphics::Bitmap r = graphics::Bitmap::fromImage(*result);
    // Pixel column 1 lies in the left third (columns 0–2) and column 4 in the right third (columns
    // 3–5).
    EXPECT_EQ(r.pixel(1, 1), (graphics::Bitmap::Pixel{0, 0, 255, 255}));
    EXPECT_EQ(r.pixel(4, 1), (graphics::Bitmap::Pixel{50, 50, 50, 255}));

    // An upper bound below the pixel's value keeps it.
    const graphics::Bitmap kept = graphics::Bitmap::fromImage(
        *maskingColorRange(source, graphics::Color(0, 0, 1, 1), 150, 255, 255));
    // Lowering the first bound to 150 leaves the light grey pixel as it was.
    EXPECT_EQ(kept.pixel(1, 1), (graphics::Bitmap::Pixel{200, 200, 200, 255}));
    EXPECT_FALSE(
        maskingColorRange(graphics::Image::animated({}, 1), graphics::Color::red(), 255, 255, 255));
}

TEST_F(ModelUiTest, ActionDataAndMapValues) {
    // A title alone leaves subtitle and image empty.
    const ActionData titled("Share");
    EXPECT_FALSE(titled.subtitle);
    EXPECT_FALSE(titled.image);
    const ActionData full("Share", std::optional<std::string>("by mail"),
                          halfImage(graphics::Color::red()));
    EXPECT_EQ(full.subtitle, "by mail");
    EXPECT_TRUE(full.image);

    const MapPointValue value = valueWithMKMapPoint({12.5, -3});
    EXPECT_EQ(value.mapPoint, (platform::map::MapPoint{12.5, -3}));
    // "{?=dd}" is the Objective-C type encoding of an unnamed struct of two doubles.
    EXPECT_EQ(MapPointValue::objCType, "{?=dd}");

    // A shift of two degrees' worth of metres in the first offset moves the centre from latitude
    // 10 to 12 with longitude unchanged, and the latitude span is 2.
    const auto region = shiftedRegion({10, 20}, 2 * platform::map::kMetersPerDegree, 0);
    EXPECT_NEAR(region.span.latitudeDelta, 2, 1e-9);
    EXPECT_NEAR(region.center.latitude, 12, 1e-9);
    EXPECT_NEAR(region.center.longitude, 20, 1e-9);
}

}  // namespace
}  // namespace riri
