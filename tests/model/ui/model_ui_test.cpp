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
#include "platform/ui/bitmap.hpp"
#include "platform/ui/color_catalog.hpp"
#include "platform/ui/image_context.hpp"
#include "platform/ui/renderer.hpp"
#include "platform/ui/resource_locator.hpp"
#include "platform/ui/screen.hpp"

namespace riri {
namespace {

namespace ui = platform::ui;

class ModelUiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::ResourceLocator::setResourcesDirectory(RIRI_RESOURCES);
        ui::ColorCatalog::shared().reload();
    }
};

/// A 4 x 2 point image at scale 2: its left half opaque `colour`, its right half clear.
ui::Image halfImage(const ui::Color& colour) {
    return *ui::ImageContext::render({4, 2}, false, 2, [&](ui::GraphicsContext& g) {
        g.setFillColor(colour);
        g.fillRect({0, 0, 2, 2});
    });
}

TEST_F(ModelUiTest, MagnitudeColoursByBand) {
    struct Case {
        float magnitude;
        ui::Color colour;
    };
    const ui::Color darkRed(211.0 / 255.0, 0, 0, 1);
    const Case cases[] = {
        {-1.0F, *ui::Color::named("darkLabel")},
        {2.99F, *ui::Color::named("darkLabel")},
        {3.0F, ui::Color::systemPurple()},
        {3.99F, ui::Color::systemPurple()},
        {4.0F, ui::Color::systemOrange()},
        {5.0F, darkRed},
        {6.49F, darkRed},
        {6.5F, ui::Color(1, 0, 0, 1)},
        {9.0F, ui::Color(1, 0, 0, 1)},
        {std::numeric_limits<float>::quiet_NaN(), ui::Color(1, 0, 0, 1)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(magnitudeColor(c.magnitude), c.colour) << c.magnitude;
    }
    EXPECT_EQ(magnitudeColor(2.0F).name(), "darkLabel");
    EXPECT_EQ(magnitudeColor(3.5F).name(), ui::Color::systemPurple().name());
}

TEST_F(ModelUiTest, GradientViewFadesFromWhiteToLightGreyUnlessSkipped) {
    auto view = std::make_shared<UIViewWithGradient>(ui::Rect(0, 0, 10, 100));
    EXPECT_FALSE(view->skipGradient());
    const ui::Bitmap drawn = ui::Bitmap::fromImage(*ui::Renderer::render(*view, 1));
    for (int x : {0, 9}) {
        const auto top = drawn.pixel(x, 0);
        const auto bottom = drawn.pixel(x, 99);
        EXPECT_NEAR(top[0], 255, 1);
        EXPECT_EQ(top[3], 255);
        EXPECT_NEAR(bottom[0], 230, 1);
        EXPECT_NEAR(bottom[1], 230, 1);
        EXPECT_NEAR(bottom[2], 230, 1);
    }
    EXPECT_GT(drawn.pixel(5, 30)[0], drawn.pixel(5, 70)[0]);

    view->setSkipGradient(true);
    const ui::Bitmap plain = ui::Bitmap::fromImage(*ui::Renderer::render(*view, 1));
    EXPECT_EQ(plain.pixel(5, 0)[3], 0);
    EXPECT_EQ(plain.pixel(5, 99)[3], 0);
}

TEST_F(ModelUiTest, TintedFillsTheSourcesShapeUpright) {
    const ui::Image source =
        *ui::ImageContext::render({4, 2}, false, 2, [](ui::GraphicsContext& g) {
            g.setFillColor(ui::Color::black());
            g.fillRect({0, 0, 4, 1});  // top row only
        });
    auto result = tinted(source, ui::Color(0, 0, 1, 1));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->size(), source.size());
    EXPECT_EQ(result->scale(), 2);
    const ui::Bitmap b = ui::Bitmap::fromImage(*result);
    EXPECT_EQ(b.pixel(1, 0), (ui::Bitmap::Pixel{0, 0, 255, 255}));
    EXPECT_EQ(b.pixel(1, 3)[3], 0);

    const ui::Image clear =
        *ui::ImageContext::render({3, 3}, false, 1, [](ui::GraphicsContext&) {});
    const ui::Bitmap none = ui::Bitmap::fromImage(*tinted(clear, ui::Color::red()));
    for (std::size_t i = 3; i < none.data().size(); i += 4) {
        ASSERT_EQ(none.data()[i], 0);
    }
    EXPECT_FALSE(tinted(ui::Image::animated({}, 1), ui::Color::red()));
}

TEST_F(ModelUiTest, AlphaAndColourImages) {
    auto faded = withAlpha(halfImage(ui::Color::red()), 0.5);
    ASSERT_TRUE(faded);
    EXPECT_EQ(faded->size(), (ui::Size{4, 2}));
    const ui::Bitmap f = ui::Bitmap::fromImage(*faded);
    EXPECT_NEAR(f.pixel(0, 0)[3], 128, 1);
    EXPECT_EQ(f.pixel(7, 0)[3], 0);

    ui::Screen::overrideMain(ui::Screen{ui::Rect(0, 0, 390, 844), 3});
    auto filled = imageFromColor(ui::Color::green(), {2, 5});
    ui::Screen::overrideMain(std::nullopt);
    ASSERT_TRUE(filled);
    EXPECT_EQ(filled->scale(), 3);
    EXPECT_EQ(filled->pixelWidth(), 6);
    EXPECT_EQ(ui::Bitmap::fromImage(*filled).pixel(5, 14), (ui::Bitmap::Pixel{0, 255, 0, 255}));
    EXPECT_FALSE(imageFromColor(ui::Color::green(), {0, 5}));
}

TEST_F(ModelUiTest, InvertedAlphaMaskSwapsOpaqueAndClearAtOnePixelPerPoint) {
    auto mask = invertedAlphaMask(halfImage(ui::Color(1, 0, 0, 1)));
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->pixelWidth(), 4);
    EXPECT_EQ(mask->scale(), 1);
    const ui::Bitmap m = ui::Bitmap::fromImage(*mask);
    EXPECT_EQ(m.pixel(0, 0)[3], 0);
    EXPECT_EQ(m.pixel(3, 1)[3], 255);
}

TEST_F(ModelUiTest, MaskingColorRangeRecoloursTheMatchingPixelsAtThreeTimesTheSize) {
    // Left half light grey (in range), right half dark grey (out of range), nothing clear.
    const ui::Image source =
        *ui::ImageContext::render({2, 1}, false, 1, [](ui::GraphicsContext& g) {
            g.setFillColor(ui::Color(200 / 255.0, 200 / 255.0, 200 / 255.0, 1));
            g.fillRect({0, 0, 1, 1});
            g.setFillColor(ui::Color(50 / 255.0, 50 / 255.0, 50 / 255.0, 1));
            g.fillRect({1, 0, 1, 1});
        });
    auto result = maskingColorRange(source, ui::Color(0, 0, 1, 1), 255, 255, 255);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->pixelWidth(), 6);
    EXPECT_EQ(result->pixelHeight(), 3);
    const ui::Bitmap r = ui::Bitmap::fromImage(*result);
    EXPECT_EQ(r.pixel(1, 1), (ui::Bitmap::Pixel{0, 0, 255, 255}));
    EXPECT_EQ(r.pixel(4, 1), (ui::Bitmap::Pixel{50, 50, 50, 255}));

    // An upper bound below the pixel's value keeps it.
    const ui::Bitmap kept =
        ui::Bitmap::fromImage(*maskingColorRange(source, ui::Color(0, 0, 1, 1), 150, 255, 255));
    EXPECT_EQ(kept.pixel(1, 1), (ui::Bitmap::Pixel{200, 200, 200, 255}));
    EXPECT_FALSE(maskingColorRange(ui::Image::animated({}, 1), ui::Color::red(), 255, 255, 255));
}

TEST_F(ModelUiTest, ActionDataAndMapValues) {
    const ActionData titled("Share");
    EXPECT_FALSE(titled.subtitle);
    EXPECT_FALSE(titled.image);
    const ActionData full("Share", std::optional<std::string>("by mail"),
                          halfImage(ui::Color::red()));
    EXPECT_EQ(full.subtitle, "by mail");
    EXPECT_TRUE(full.image);

    const MapPointValue value = valueWithMKMapPoint({12.5, -3});
    EXPECT_EQ(value.mapPoint, (platform::map::MapPoint{12.5, -3}));
    EXPECT_EQ(MapPointValue::objCType, "{?=dd}");

    const auto region = shiftedRegion({10, 20}, 2 * platform::map::kMetersPerDegree, 0);
    EXPECT_NEAR(region.span.latitudeDelta, 2, 1e-9);
    EXPECT_NEAR(region.center.latitude, 12, 1e-9);
    EXPECT_NEAR(region.center.longitude, 20, 1e-9);
}

}  // namespace
}  // namespace riri
