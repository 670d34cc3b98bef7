#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/components/heat_map.hpp"
#include "platform/graphics/bitmap.hpp"
#include "platform/graphics/image_context.hpp"

namespace platform::components {
namespace {

/// A heat map drawn from fixed points compared with the picture the renderer drew when each
/// point still spread its own Gaussian (an exponential per cell): the faster drawing must
/// look the same but for rounding. The points include a heavy one, a dense cluster, lone
/// points, and points just outside the frame whose glow reaches in.
/// RIRI_UPDATE_GOLDENS=1 writes the picture anew.
TEST(HeatMapReferenceTest, DrawsThePictureOfOneGaussianPerPoint) {
    const map::MapRect area = map::mapRectForCoordinateRegion({{42.5, 12.5}, {6, 6}});
    const double width = 240;
    const double height = 240 * area.size.height / area.size.width;
    std::vector<WeightedMapPoint> points;
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>(seed >> 8) / 16777216.0;
    };
    for (int i = 0; i < 600; ++i) {  // a cluster, denser towards its middle
        const double r = next() * next();
        const double x = 0.4 + (next() - 0.5) * r;
        const double y = 0.45 + (next() - 0.5) * r;
        points.push_back({{area.minX() + x * area.size.width, area.minY() + y * area.size.height},
                          1 + static_cast<double>(i % 3)});
    }
    for (int i = 0; i < 12; ++i) {  // lone points, some just beyond an edge
        points.push_back({{area.minX() + (next() * 1.1 - 0.05) * area.size.width,
                           area.minY() + next() * area.size.height},
                          2});
    }
    points.push_back(
        {{area.minX() + area.size.width * 0.75, area.minY() + area.size.height * 0.7}, 40});
    auto heatMap = std::make_shared<HeatMap>();
    heatMap->setData(points);
    HeatMapRenderer renderer(heatMap);
    const map::MapProjection projection{area, area.size.width / width, 0};
    const auto image = graphics::ImageContext::render(
        {width, height}, false, 3,
        [&](graphics::GraphicsContext& context) { renderer.draw(context, projection); });
    ASSERT_TRUE(image);
    const auto golden = std::filesystem::path(RIRI_TEST_DATA) / "heat_map_reference.png";
    if (std::getenv("RIRI_UPDATE_GOLDENS") != nullptr) {
        ASSERT_TRUE(image->writePNG(golden));
    }
    const auto expected = graphics::Image::fromFile(golden);
    ASSERT_TRUE(expected) << golden;
    const graphics::Bitmap drawn = graphics::Bitmap::fromImage(*image);
    const graphics::Bitmap reference = graphics::Bitmap::fromImage(*expected);
    ASSERT_EQ(drawn.width(), reference.width());
    ASSERT_EQ(drawn.height(), reference.height());
    int worst = 0;
    double total = 0;
    int coloured = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const auto a = drawn.pixel(x, y);
            const auto b = reference.pixel(x, y);
            coloured += b[3] > 0 ? 1 : 0;
            for (std::size_t c = 0; c < 4; ++c) {
                const int d = std::abs(static_cast<int>(a[c]) - static_cast<int>(b[c]));
                worst = std::max(worst, d);
                total += d;
            }
        }
    }
    EXPECT_GT(coloured, drawn.width() * drawn.height() / 20);  // the fixture shows a heat map
    EXPECT_LE(worst, 10);
    EXPECT_LT(total / (4.0 * drawn.width() * drawn.height()), 0.5);
}

}  // namespace
}  // namespace platform::components
