// The detail screen's map (390 x 844 points at scale 3) around an epicentre in central Italy,
// drawn anew (base map and overlays) with and without a felt map of up to 100,000 reported
// places scattered around the epicentre, in the same run; and the heat layer alone beside its
// limit: the points splatted into the same grid and one separable Gaussian run over it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "platform/graphics/image_context.hpp"

#include "platform/components/heat_map.hpp"
#include "platform/map/map_view.hpp"
#include "platform/ui/renderer.hpp"

namespace {

namespace components = platform::components;
namespace graphics = platform::graphics;
namespace map = platform::map;

constexpr double kWidth = 390;
constexpr double kHeight = 844;
constexpr double kScale = 3;

class FeltMapDelegate : public map::MapViewDelegate {
  public:
    std::shared_ptr<map::OverlayRenderer> rendererForOverlay(
        map::MapView&, const std::shared_ptr<map::Overlay>& overlay) override {
        if (auto heat = std::dynamic_pointer_cast<components::HeatMap>(overlay)) {
            return std::make_shared<components::HeatMapRenderer>(heat);
        }
        return nullptr;
    }
};

struct Scene {
    std::shared_ptr<map::MapView> view;
    std::shared_ptr<FeltMapDelegate> delegate;
};

std::shared_ptr<components::HeatMap> feltReports(std::size_t points) {
    std::mt19937_64 random(42);
    std::normal_distribution<double> spread(0.0, 0.6);
    std::vector<components::WeightedMapPoint> reports;
    reports.reserve(points);
    for (std::size_t i = 0; i < points; ++i) {
        reports.push_back(
            {map::mapPointForCoordinate({42.8 + spread(random), 13.1 + spread(random)}), 1.0});
    }
    auto heat = std::make_shared<components::HeatMap>();
    heat->setData(std::move(reports));
    return heat;
}

/// The wide view of the detail screen around the epicentre, with `points` felt reports.
Scene makeScene(std::size_t points) {
    Scene scene{std::make_shared<map::MapView>(graphics::Rect(0, 0, kWidth, kHeight)),
                std::make_shared<FeltMapDelegate>()};
    scene.view->setDelegate(scene.delegate);
    const map::MapPoint epicentre = map::mapPointForCoordinate({42.8, 13.1});
    scene.view->setVisibleMapRect(
        {{epicentre.x - 2500000, epicentre.y - 3250000}, {5000000, 5000000}});
    if (points > 0) {
        scene.view->addOverlay(feltReports(points), map::OverlayLevel::aboveRoads);
    }
    platform::ui::Renderer::render(*scene.view, kScale);
    return scene;
}

void BM_DetailMapFrame(benchmark::State& state) {
    auto scene = makeScene(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        scene.view->invalidateRendering();  // base map and overlays drawn anew
        auto image = platform::ui::Renderer::render(*scene.view, kScale);
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_DetailMapFrame)->Arg(0)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

/// What the map draws its layers for: the view and a quarter of it on every side.
map::MapProjection layerArea(const map::MapView& view) {
    const map::MapProjection shown = view.projection();
    const map::MapRect area =
        shown.visible.insetBy(-shown.visible.size.width / 4, -shown.visible.size.height / 4);
    return {area, shown.mapPointsPerPoint, 0};
}

/// The heat layer alone, drawn into a bitmap of the map's kept drawing.
void BM_HeatLayer(benchmark::State& state) {
    auto scene = makeScene(0);
    const auto heat = feltReports(static_cast<std::size_t>(state.range(0)));
    components::HeatMapRenderer renderer(heat);
    const map::MapProjection area = layerArea(*scene.view);
    graphics::ImageContext context({kWidth * 1.5, kHeight * 1.5}, false, kScale);
    for (auto _ : state) {
        renderer.draw(context.context(), area);
    }
}
BENCHMARK(BM_HeatLayer)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

/// The limit of BM_HeatLayer: each point added to the nearest cell of the same grid (a cell of
/// 4 device pixels, with the margin of the Gaussian's reach) and one separable Gaussian run
/// over it, the kernel made once; no colouring, no painting.
void BM_HeatLayerLimit(benchmark::State& state) {
    auto scene = makeScene(0);
    const auto heat = feltReports(static_cast<std::size_t>(state.range(0)));
    const map::MapProjection area = layerArea(*scene.view);
    const double radius = components::HeatMapRenderer(heat).radius;
    const double cell = 4 / kScale;
    const int width = static_cast<int>(std::ceil(kWidth * 1.5 / cell));
    const int height = static_cast<int>(std::ceil(kHeight * 1.5 / cell));
    const int reach = static_cast<int>(std::ceil(radius / cell)) + 1;
    const double sigma = radius / 2.5 / cell;
    const auto gw = static_cast<std::size_t>(width + 2 * reach);
    const auto gh = static_cast<std::size_t>(height + 2 * reach);
    const auto w = static_cast<std::size_t>(width);
    const auto taps = static_cast<std::size_t>(2 * reach + 1);
    for (auto _ : state) {
        std::vector<float> grid(gw * gh);
        for (const auto& point : heat->data()) {
            const graphics::Point at = area.point(point.point);
            const double gx = at.x / cell + reach;
            const double gy = at.y / cell + reach;
            if (gx >= 0 && gy >= 0 && gx < static_cast<double>(gw) &&
                gy < static_cast<double>(gh)) {
                grid[static_cast<std::size_t>(gy) * gw + static_cast<std::size_t>(gx)] +=
                    static_cast<float>(point.weight);
            }
        }
        std::vector<float> kernel(taps);
        for (std::size_t i = 0; i < taps; ++i) {
            const double d = static_cast<double>(i) - reach;
            kernel[i] = static_cast<float>(std::exp(-(d * d) / (2 * sigma * sigma)));
        }
        std::vector<float> across(w * gh);
        for (std::size_t y = 0; y < gh; ++y) {
            for (std::size_t t = 0; t < taps; ++t) {
                for (std::size_t x = 0; x < w; ++x) {
                    across[y * w + x] += kernel[t] * grid[y * gw + x + t];
                }
            }
        }
        std::vector<float> sums(w * static_cast<std::size_t>(height));
        for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
            for (std::size_t t = 0; t < taps; ++t) {
                for (std::size_t x = 0; x < w; ++x) {
                    sums[y * w + x] += kernel[t] * across[(y + t) * w + x];
                }
            }
        }
        benchmark::DoNotOptimize(sums.data());
    }
}
BENCHMARK(BM_HeatLayerLimit)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
