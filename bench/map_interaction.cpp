// Frames of the events map while a person moves it, on the phone's map (390 x 844 points at
// scale 3) and the tablet's (820 x 1180 at scale 2), with 10,000 event markers of the real
// week and every overlay layer of the shared data on (plate boundaries, orogens, Holocene and
// Pleistocene volcanoes, nuclear plants): a pan by a point, a zoom step (one frame of a
// pinch), and a wheel zoom of 10 notches in and 10 out, a frame per notch. Beside each, the
// same frame with the base map and the overlays already cached: markers placed and blended
// over the kept background.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bench/shared_catalogue.hpp"
#include "maps/annotations/event_annotation.hpp"
#include "maps/annotations/quake_base_annotation_view.hpp"
#include "maps/overlays/overlay_layers.hpp"
#include "maps/screens/overlay_point_views.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/serial_queue.hpp"
#include "platform/core/user_defaults.hpp"
#include "platform/graphics/screen.hpp"
#include "platform/map/base_map.hpp"
#include "platform/map/map_view.hpp"
#include "platform/map/marker_annotation_view.hpp"
#include "platform/ui/renderer.hpp"

namespace {

namespace graphics = platform::graphics;
namespace map = platform::map;

constexpr std::size_t kMarkers = 10000;

struct MapSize {
    double width;
    double height;
    double scale;
};
constexpr MapSize kPhone{390, 844, 3};
constexpr MapSize kTablet{820, 1180, 2};

using Catalogue = riri::bench::SharedEvents;

/// Six copies of the real week (10,308 events), the newest happening now, so that the markers
/// show every age class.
const Catalogue& catalogue() {
    static const Catalogue made = [] {
        return riri::bench::sharedCatalogueEvents(6, platform::core::now().secondsSince1970);
    }();
    return made;
}

/// The events map's answers: event markers, the overlay points' views and the layers'
/// renderers.
class Delegate : public map::MapViewDelegate {
  public:
    explicit Delegate(std::shared_ptr<riri::OverlayLayers> layers) : layers_(std::move(layers)) {}
    std::shared_ptr<map::AnnotationView> viewForAnnotation(
        map::MapView& view, const std::shared_ptr<map::Annotation>& annotation) override {
        if (riri::eventOf(annotation.get())) {
            return riri::eventAnnotationView(view, annotation, [](auto made) {
                return std::make_shared<riri::QuakeBaseAnnotationView>(std::move(made));
            });
        }
        return riri::overlayAnnotationView(view, annotation);
    }
    std::shared_ptr<map::OverlayRenderer> rendererForOverlay(
        map::MapView&, const std::shared_ptr<map::Overlay>& overlay) override {
        return layers_->renderer(overlay);
    }

  private:
    std::shared_ptr<riri::OverlayLayers> layers_;
};

struct Scene {
    std::shared_ptr<map::MapView> view;
    std::shared_ptr<riri::OverlayLayers> layers;
    std::shared_ptr<Delegate> delegate;
    double scale = 1;

    void frame() const {
        auto image = platform::ui::Renderer::render(*view, scale);
        benchmark::DoNotOptimize(image);
        platform::core::MainQueue::shared().runUntilIdle();
    }
};

std::unique_ptr<Scene> makeScene(benchmark::State& state, const MapSize& size) {
    if (catalogue().events.size() < kMarkers) {
        state.SkipWithError(catalogue().error.empty() ? "too few events"
                                                      : catalogue().error.c_str());
        return nullptr;
    }
    platform::core::MainQueue::shared().adoptCurrentThread();
    // The device's own screen, at whose scale the views draw their pictures.
    graphics::Screen::overrideMain(
        graphics::Screen{graphics::Rect(0, 0, size.width, size.height), size.scale});
    map::BaseMap::setDataDirectory(std::string(RIRI_RESOURCES) + "/basemap");
    auto scene = std::make_unique<Scene>();
    scene->scale = size.scale;
    scene->view = std::make_shared<map::MapView>(graphics::Rect(0, 0, size.width, size.height));
    scene->layers =
        riri::OverlayLayers::make(scene->view, nullptr, platform::core::UserDefaults::standard());
    scene->delegate = std::make_shared<Delegate>(scene->layers);
    scene->view->setDelegate(scene->delegate);
    // The overlay points' view classes, as the map screens register them.
    auto plain = [](std::shared_ptr<map::Annotation> annotation, const std::string& identifier) {
        return std::make_shared<map::AnnotationView>(std::move(annotation), identifier);
    };
    for (const char* identifier : {"volcanoes", "nuclear", "dams"}) {
        scene->view->registerAnnotationViewClass(identifier, plain);
    }
    scene->view->registerAnnotationViewClass(
        "cluster_for_volcanoes",
        [](std::shared_ptr<map::Annotation> annotation, const std::string& identifier) {
            return std::make_shared<map::MarkerAnnotationView>(std::move(annotation), identifier);
        });
    // One file after another, so that the points come in the same order every run (clusters
    // are made in the order the points were added).
    for (const char* name : {"boundaries", "orogens", "nuclear", "HoloceneVolcanoes_Smithsonian",
                             "PleistoceneVolcanoes_Smithsonian"}) {
        scene->layers->loadOverlayFile(name);
        platform::core::ConcurrentQueue::global().drain();
        platform::core::MainQueue::shared().runUntilIdle();
    }
    std::vector<std::shared_ptr<map::Annotation>> annotations;
    for (std::size_t i = 0; i < kMarkers; ++i) {
        annotations.push_back(std::make_shared<riri::EventAnnotation>(catalogue().events[i]));
    }
    scene->view->addAnnotations(annotations);
    // As far out as the map goes, over the Americas and the Pacific's rim.
    scene->view->setVisibleMapRect(map::MapRect::world());
    scene->view->setCenterCoordinate({20, -110});
    scene->frame();  // views made, icons loaded, background kept
    state.counters["annotations"] = static_cast<double>(scene->view->annotationCount());
    state.counters["overlays"] = static_cast<double>(scene->view->overlays().size());
    return scene;
}

/// The longest frame of a run, in the thread's CPU time: where the average hides a frame that
/// draws the tiles of a zoom level it reaches for the first time.
class WorstFrame {
  public:
    void start() { begin_ = cpuSeconds(); }
    void stop() { worst_ = std::max(worst_, cpuSeconds() - begin_); }
    void report(benchmark::State& state) const { state.counters["worst_ms"] = worst_ * 1000; }

  private:
    static double cpuSeconds() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    }
    double begin_ = 0;
    double worst_ = 0;
};

/// Times one frame per iteration, drawn after `move` has changed the map, and reports the
/// run's longest frame beside the average.
template <typename Move>
void timeFrames(benchmark::State& state, const Scene& scene, Move move) {
    WorstFrame worst;
    for (auto _ : state) {
        worst.start();
        move(*scene.view);
        scene.frame();
        worst.stop();
    }
    worst.report(state);
}

/// A frame of a map moved by one point, back and forth.
void BM_Pan(benchmark::State& state, MapSize size) {
    const auto scene = makeScene(state, size);
    if (!scene) {
        return;
    }
    double step = 1;
    timeFrames(state, *scene, [&step](map::MapView& view) {
        view.userPan(step, 0);
        step = -step;
    });
}

/// A frame of a pinch: the map zoomed by 5 % about its middle, in and out in turns.
void BM_ZoomStep(benchmark::State& state, MapSize size) {
    const auto scene = makeScene(state, size);
    if (!scene) {
        return;
    }
    double factor = 1.05;
    timeFrames(state, *scene, [&factor](map::MapView& view) {
        view.userZoom(factor);
        factor = 1 / factor;
    });
}

/// A wheel zoom: 10 notches in about a point off the middle, then 10 out, a frame drawn after
/// each notch; the time is per frame.
void BM_WheelZoom(benchmark::State& state, MapSize size) {
    const auto scene = makeScene(state, size);
    if (!scene) {
        return;
    }
    const graphics::Point under{size.width * 0.4, size.height * 0.45};
    int notch = 0;
    timeFrames(state, *scene, [&notch, under](map::MapView& view) {
        view.pointerScrolled(under, {0, notch < 10 ? -40.0 : 40.0});
        notch = (notch + 1) % 20;
    });
}

/// The reference of the three: the same frame with the base map and overlays already cached.
void BM_CachedFrame(benchmark::State& state, MapSize size) {
    const auto scene = makeScene(state, size);
    if (!scene) {
        return;
    }
    timeFrames(state, *scene, [](map::MapView& view) { view.setNeedsLayout(); });
    if (const char* out = std::getenv("RIRI_BENCH_PNG")) {
        const std::string name = size.width == kTablet.width ? "-tablet.png" : "-phone.png";
        platform::ui::Renderer::writePNG(*scene->view, out + name, size.scale);
    }
}

const bool registered = [] {
    for (const auto& [name, size] : {std::pair{"phone", kPhone}, std::pair{"tablet", kTablet}}) {
        const std::string suffix = std::string("/") + name;
        benchmark::RegisterBenchmark(("BM_Pan" + suffix).c_str(), BM_Pan, size)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_ZoomStep" + suffix).c_str(), BM_ZoomStep, size)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_WheelZoom" + suffix).c_str(), BM_WheelZoom, size)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(40);
        benchmark::RegisterBenchmark(("BM_CachedFrame" + suffix).c_str(), BM_CachedFrame, size)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
