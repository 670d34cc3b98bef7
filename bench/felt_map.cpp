// The detail screen's map (390 x 844 points at scale 3) around an epicentre in central Italy,
// drawn anew (base map and overlays) with and without a felt map of up to 100,000 reported
// places scattered around the epicentre, in the same run.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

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

/// The wide view of the detail screen around the epicentre, with `points` felt reports.
Scene makeScene(std::size_t points) {
    Scene scene{std::make_shared<map::MapView>(graphics::Rect(0, 0, kWidth, kHeight)),
                std::make_shared<FeltMapDelegate>()};
    scene.view->setDelegate(scene.delegate);
    const map::MapPoint epicentre = map::mapPointForCoordinate({42.8, 13.1});
    scene.view->setVisibleMapRect(
        {{epicentre.x - 2500000, epicentre.y - 3250000}, {5000000, 5000000}});
    if (points > 0) {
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
        scene.view->addOverlay(heat, map::OverlayLevel::aboveRoads);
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

}  // namespace
