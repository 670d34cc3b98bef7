#include "platform/components/heat_map.hpp"

#include <gtest/gtest.h>

#include "platform/graphics/bitmap.hpp"
#include "platform/graphics/image_context.hpp"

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
    EXPECT_EQ(heatMap->data().size(), 2u);  // no weight, no point
    EXPECT_EQ(heatMap->maximumWeight(), 8);

    HeatMapRenderer renderer(heatMap);
    const map::MapRect area = map::mapRectForCoordinateRegion({{42.5, 12.5}, {20, 20}});
    const map::MapProjection projection{area, area.size.width / 200, 0};
    const auto image = graphics::ImageContext::render(
        {200, 200 * area.size.height / area.size.width}, false, 2,
        [&](graphics::GraphicsContext& context) { renderer.draw(context, projection); });
    ASSERT_TRUE(image);
    const graphics::Bitmap pixels = graphics::Bitmap::fromImage(*image);
    auto at = [&](map::MapPoint point) {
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

}  // namespace
}  // namespace platform::components
