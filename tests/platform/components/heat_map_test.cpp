/*
 * Checks how the heat-map overlay draws. Points with no weight or a negative weight are dropped,
 * and the renderer colours pixels red at the heaviest point, fading to clear far away. On a map
 * view, the overlay must look like a single drawing over the whole view. The first test draws with
 * HeatMapRenderer straight into an image context through a hand-built projection. The second goes
 * through a MapView, whose delegate hands back the renderer, and compares the result with the bare
 * background plus the renderer drawn by hand.
 */
#include "platform/components/heat_map.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/graphics/bitmap.hpp"
#include "platform/graphics/image_context.hpp"
#include "platform/map/map_view.hpp"
#include "platform/ui/renderer.hpp"

namespace platform::components {
namespace {

TEST(HeatMapTest, WeightsColourTheirSurroundingsFromRedAtThePeakToClearFarAway) {
    auto heatMap = std::make_shared<HeatMap>();
    const map::MapPoint heavy = map::mapPointForCoordinate({45, 10});
    const map::MapPoint light = map::mapPointForCoordinate({40, 15});
    heatMap->setData({{heavy, 8},
                      {light, 1},
                      {map::mapPointForCoordinate({0, 0}), 0},
                      {map::mapPointForCoordinate({0, 1}), -3}});
    // The zero and negative weights are dropped, leaving the two positive points; the maximum is
    // the heavy point's 8.
    EXPECT_EQ(heatMap->data().size(), 2u);  // no weight, no point
    EXPECT_EQ(heatMap->maximumWeight(), 8);

    HeatMapRenderer renderer(heatMap);
    const map::MapRect area = map::mapRectForCoordinateRegion({{42.5, 12.5}, {20, 20}});
    // The projection's scale is map units per point: the area's width over 200 points, so the area
    // fills the picture's width, and the height keeps the area's aspect.
    const map::MapProjection projection{area, area.size.width / 200, 0};
    const auto image = graphics::ImageContext::render(
        {200, 200 * area.size.height / area.size.width}, false, 2,
        [&](graphics::GraphicsContext& context) { renderer.draw(context, projection); });
    ASSERT_TRUE(image);
    const graphics::Bitmap pixels = graphics::Bitmap::fromImage(*image);
    auto at = [&](map::MapPoint point) {
        // Projected positions are in points; multiplying by the render scale of 2 gives the device
        // pixel.
        const graphics::Point p = projection.point(point);
        return pixels.pixel(static_cast<int>(p.x * 2), static_cast<int>(p.y * 2));
    };
    const auto peak = at(heavy);
    EXPECT_GT(peak[0], 200);  // red
    EXPECT_LT(peak[1], 60);
    const auto faint = at(light);
    EXPECT_GT(faint[3], 0);
    EXPECT_LT(faint[0], peak[0]);
    EXPECT_EQ(pixels.pixel(2, 2)[3], 0);  // a corner far from both
}

class HeatDelegate : public map::MapViewDelegate {
  public:
    std::shared_ptr<map::OverlayRenderer> rendererForOverlay(
        map::MapView&, const std::shared_ptr<map::Overlay>& overlay) override {
        // Only heat-map overlays get a renderer; any other overlay gets nullptr.
        if (auto heat = std::dynamic_pointer_cast<HeatMap>(overlay)) {
            return std::make_shared<HeatMapRenderer>(heat);
        }
        return nullptr;
    }
};

// The map keeps its background as tiles of 256 device pixels; a blob larger than a tile must
// look as the renderer draws it over the whole view, with no seam where tiles meet.
TEST(HeatMapTest, OnAMapItLooksAsDrawnOverTheWholeView) {
    const double side = 300;
    const double scale = 3;
    auto view = std::make_shared<map::MapView>(graphics::Rect(0, 0, side, side));
    const auto delegate = std::make_shared<HeatDelegate>();
    view->setDelegate(delegate);
    view->setRegion({{42.8, 13.1}, {4, 4}});
    const map::MapProjection projection = view->projection();
    // A cluster about a third of the view across, so that tile edges run through it.
    std::vector<WeightedMapPoint> points;
    // A 25 by 25 grid with points 4 apart spans 96 points, about a third of the 300-point view.
    // Points where i² + j² is under 40 weigh 3, and the rest weigh 1.
    for (int i = -12; i <= 12; ++i) {
        for (int j = -12; j <= 12; ++j) {
            const graphics::Point at{side / 2 + i * 4.0, side / 2 + j * 4.0};
            points.push_back({view->mapPointForPoint(at), 1.0 + (i * i + j * j < 40 ? 2 : 0)});
        }
    }
    // Rendering before the overlay is added gives the bare map, which serves both as the base of
    // the expected picture and for counting changed pixels.
    const auto background = ui::Renderer::render(*view, scale);
    ASSERT_TRUE(background);
    auto heatMap = std::make_shared<HeatMap>();
    heatMap->setData(points);
    view->addOverlay(heatMap, map::OverlayLevel::aboveRoads);
    const auto onMap = ui::Renderer::render(*view, scale);
    ASSERT_TRUE(onMap);

    HeatMapRenderer renderer(heatMap);
    // At scale 3 the view is 900 device pixels wide, and the blob spans about 306 to 594 around
    // the centre at 450, so the tile edge at 512 runs through it.
    const auto whole = graphics::ImageContext::render(
        {side, side}, true, scale, [&](graphics::GraphicsContext& context) {
            context.drawImage(*background, {0, 0, side, side});
            renderer.draw(context, projection);
        });
    ASSERT_TRUE(whole);
    const graphics::Bitmap drawn = graphics::Bitmap::fromImage(*onMap);
    const graphics::Bitmap expected = graphics::Bitmap::fromImage(*whole);
    const graphics::Bitmap bare = graphics::Bitmap::fromImage(*background);
    ASSERT_EQ(drawn.width(), expected.width());
    ASSERT_EQ(drawn.height(), expected.height());
    int worst = 0;
    int coloured = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const auto a = drawn.pixel(x, y);
            const auto b = expected.pixel(x, y);
            coloured += a != bare.pixel(x, y) ? 1 : 0;
            // Only the three colour channels are compared, and each may differ by at most 2.
            for (std::size_t c = 0; c < 3; ++c) {
                worst = std::max(worst, std::abs(static_cast<int>(a[c]) - static_cast<int>(b[c])));
            }
        }
    }
    EXPECT_GT(coloured, drawn.width() * drawn.height() / 20);  // the blob is on the map
    EXPECT_LE(worst, 2);
}

}  // namespace
}  // namespace platform::components
