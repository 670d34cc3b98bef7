// Frames of the events map while a person moves it, on the phone's map (390 x 844 points at
// scale 3) and the tablet's (820 x 1180 at scale 2), with 10,000 event markers of the real
// week and every overlay layer of the shared data on (plate boundaries, orogens, Holocene and
// Pleistocene volcanoes, nuclear plants). Recorded input is replayed on a fresh map, a frame
// after each step: a drag sweeping across the world (reaching tiles never drawn), a pinch in
// and out, and a wheel zoom of ten notches in and ten out. Each reports its frames' 95th
// percentile and worst frame; beside them, the limit: the same frame with the base map and
// the overlays already kept, the markers placed and blended over it. Then the world-zoom drag
// again with 50,000 markers, its hand reported several times a frame as a mouse does, with
// the memory the process keeps once the drag is over.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/frame_times.hpp"
#include "bench/process_status.hpp"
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
#include "platform/ui/window.hpp"

namespace {

namespace graphics = platform::graphics;
namespace map = platform::map;

constexpr std::size_t kMarkers = 10000;
constexpr std::size_t kManyMarkers = 50000;

struct MapSize {
    double width;
    double height;
    double scale;
};
constexpr MapSize kPhone{390, 844, 3};
constexpr MapSize kTablet{820, 1180, 2};
/// The phone's map as the application's window shows it: between the bars, a pixel a point.
constexpr MapSize kWindow{390, 670, 1};

using Catalogue = riri::bench::SharedEvents;

/// Copies of the real week (1,718 events each) enough for `markers`, the newest happening
/// now, so that the markers show every age class.
const Catalogue& catalogue(std::size_t markers = kMarkers) {
    static const Catalogue some = [] {
        return riri::bench::sharedCatalogueEvents(6, platform::core::now().secondsSince1970);
    }();
    if (markers <= some.events.size()) {
        return some;
    }
    static const Catalogue many = [] {
        return riri::bench::sharedCatalogueEvents(30, platform::core::now().secondsSince1970);
    }();
    return many;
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

using riri::bench::FrameTimes;

struct Scene {
    std::shared_ptr<platform::ui::Window> window;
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

/// Runs the main queue's work due within `horizon` seconds, and the frames the map asks for on
/// the way (the views a drag left to make), as a map coming to rest in a window does. The
/// frames are timed into `times` when given.
void rest(const Scene& scene, FrameTimes* times = nullptr, double horizon = 0.5) {
    auto& queue = platform::core::MainQueue::shared();
    for (int turn = 0; turn < 1000; ++turn) {
        if (scene.view->needsLayout()) {
            if (times != nullptr) {
                times->time([&] { scene.frame(); });
            } else {
                scene.frame();
            }
            continue;
        }
        const auto due = queue.secondsUntilWork();
        if (!due || *due > horizon) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(*due));
        queue.runUntilIdle();
    }
}

std::unique_ptr<Scene> makeScene(benchmark::State& state, const MapSize& size,
                                 std::size_t markers = kMarkers) {
    const Catalogue& events = catalogue(markers);
    if (events.events.size() < markers) {
        state.SkipWithError(events.error.empty() ? "too few events" : events.error.c_str());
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
    // In a window, as on the screen: a map at rest there prepares for the next move.
    scene->window =
        std::make_shared<platform::ui::Window>(graphics::Rect(0, 0, size.width, size.height));
    scene->window->addSubview(scene->view);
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
    for (std::size_t i = 0; i < markers; ++i) {
        annotations.push_back(std::make_shared<riri::EventAnnotation>(events.events[i]));
    }
    scene->view->addAnnotations(annotations);
    // As far out as the map goes, over the Americas and the Pacific's rim.
    scene->view->setVisibleMapRect(map::MapRect::world());
    scene->view->setCenterCoordinate({20, -110});
    scene->frame();  // views made, icons loaded, background kept
    // The map rests a moment before the hand moves: what it does at rest is done by then.
    rest(*scene);
    state.counters["annotations"] = static_cast<double>(scene->view->annotationCount());
    state.counters["overlays"] = static_cast<double>(scene->view->overlays().size());
    return scene;
}

/// One recorded input step of a frame: what the person's hand did since the last frame.
using Step = std::function<void(map::MapView&)>;

/// Replays `steps`, a frame after each, on a fresh map, and reports the frames' times.
void replay(benchmark::State& state, const MapSize& size, const std::vector<Step>& steps) {
    const auto scene = makeScene(state, size);
    if (!scene) {
        return;
    }
    FrameTimes times;
    for (auto _ : state) {
        for (const Step& step : steps) {
            times.time([&] {
                step(*scene->view);
                scene->frame();
            });
        }
    }
    times.report(state);
}

/// A drag across the world at world zoom, as recorded from a mouse: it speeds up to about 40
/// points a frame, slows, turns back, goes on (ten seconds of frames at 60 a second), reaching
/// places the map never showed. The hand's motion of a frame comes in `motionsPerFrame`
/// reports (a mouse reports several times a display frame).
std::vector<Step> sweepAcrossTheWorld(int motionsPerFrame = 1) {
    std::vector<Step> steps;
    for (int frame = 0; frame < 600; ++frame) {
        const double phase = static_cast<double>(frame % 200) / 200;
        const double speed = 40 * std::sin(phase * 3.14159265358979);
        const double dx = frame < 400 ? -speed : speed;  // westward, then back east
        const double dy = 6 * std::sin(frame / 30.0);
        steps.push_back([dx, dy, motionsPerFrame](map::MapView& view) {
            for (int motion = 0; motion < motionsPerFrame; ++motion) {
                view.pointerDragged({dx / motionsPerFrame, dy / motionsPerFrame});
            }
        });
    }
    return steps;
}

/// A pinch: two fingers spread over a second (zooming in by 2 % a frame about a point that
/// drifts with them), rest, then close back out, twice.
std::vector<Step> pinchInAndOut(const MapSize& size) {
    std::vector<Step> steps;
    for (int round = 0; round < 2; ++round) {
        for (const double factor : {1.02, 1 / 1.02}) {
            for (int frame = 0; frame < 60; ++frame) {
                const graphics::Point anchor{size.width * (0.45 + frame * 0.001),
                                             size.height * (0.5 - frame * 0.001)};
                steps.push_back([factor, anchor](map::MapView& view) {
                    view.userZoom(factor, anchor);
                    view.userPan(0.5, -0.5);
                });
            }
        }
    }
    return steps;
}

/// A wheel zoom: ten notches in about a point off the middle, then ten out, a notch every
/// other frame (a quick hand), twice.
std::vector<Step> wheelTenNotchesInAndOut(const MapSize& size) {
    const graphics::Point under{size.width * 0.4, size.height * 0.45};
    std::vector<Step> steps;
    for (int round = 0; round < 2; ++round) {
        for (int notch = 0; notch < 20; ++notch) {
            const double dy = notch < 10 ? -40.0 : 40.0;
            steps.push_back([under, dy](map::MapView& view) {
                view.pointerScrolled(under, {0, dy});
            });
            steps.push_back([](map::MapView&) {});
        }
    }
    return steps;
}

void BM_Sweep(benchmark::State& state, MapSize size) {
    replay(state, size, sweepAcrossTheWorld());
}

void BM_Pinch(benchmark::State& state, MapSize size) {
    replay(state, size, pinchInAndOut(size));
}

void BM_WheelZoom(benchmark::State& state, MapSize size) {
    replay(state, size, wheelTenNotchesInAndOut(size));
}

/// Frames of a map at rest: laid out and drawn again, its kept background copied and the
/// markers blended over it.
template <class Scene>
void timeFramesAtRest(benchmark::State& state, Scene& scene) {
    FrameTimes times;
    for (auto _ : state) {
        times.time([&] {
            scene.view->setNeedsLayout();
            scene.frame();
        });
    }
    times.report(state);
}

/// The limit of the others: the same frame with the base map and overlays already kept, the
/// markers placed and blended over it (a frame that only blits).
void BM_CachedFrame(benchmark::State& state, MapSize size) {
    const auto scene = makeScene(state, size);
    if (!scene) {
        return;
    }
    timeFramesAtRest(state, *scene);
    if (const char* out = std::getenv("RIRI_BENCH_PNG")) {
        const std::string name = size.width == kTablet.width ? "-tablet.png" : "-phone.png";
        platform::ui::Renderer::writePNG(*scene->view, out + name, size.scale);
    }
}

/// Memory of the process, in mebibytes: resident, and glibc's heap in use (its arenas and
/// the blocks it maps apart).
struct Memory {
    double resident;
    double heap;
    static Memory now() {
        const auto info = ::mallinfo2();
        return {static_cast<double>(riri::bench::statusKilobytes("VmRSS:")) / 1024,
                static_cast<double>(info.uordblks + info.hblkhd) / (1 << 20)};
    }
};

/// The world-zoom drag over 50,000 markers, four motion reports a frame, and the memory the
/// process keeps after it once the map rested. The frames are those of the first drag, which
/// reaches places the map never showed, and those after the hand let go until the map
/// rests (they make the views the drag left for later). The drag also reads the base map's
/// details of those places and fills the tile cache, which are kept on purpose. So the
/// memory that views kept is that of the same drag done again: its growth, from the rest
/// after the first drag to the rest after the second, the map put back where it began.
void BM_WorldDrag(benchmark::State& state, MapSize size) {
    const auto scene = makeScene(state, size, kManyMarkers);
    if (!scene) {
        return;
    }
    const auto steps = sweepAcrossTheWorld(4);
    // The memory is compared where the map was before (the drag ends further west, where
    // another count of views stands).
    const auto start = scene->view->centerCoordinate();
    const auto comeBack = [&] {
        scene->view->setCenterCoordinate(start);
        // The heap's trim comes once the map has been left alone for a few seconds.
        rest(*scene, nullptr, 6.0);
        platform::core::ConcurrentQueue::global().drain();
    };
    const Memory before = Memory::now();
    FrameTimes times;
    for (auto _ : state) {
        for (const Step& step : steps) {
            times.time([&] {
                step(*scene->view);
                scene->frame();
            });
        }
    }
    // The frames after the hand let go count too: those that make the views the drag left.
    const std::size_t dragFrames = times.cpuMilliseconds().size();
    rest(*scene, &times);
    state.counters["frames_after"] =
        static_cast<double>(times.cpuMilliseconds().size() - dragFrames);
    comeBack();
    const Memory afterFirst = Memory::now();
    for (const Step& step : steps) {
        step(*scene->view);
        scene->frame();
    }
    rest(*scene);
    comeBack();
    const Memory afterAgain = Memory::now();
    times.report(state);
    state.counters["first_kept_resident_mib"] = afterFirst.resident - before.resident;
    state.counters["first_kept_heap_mib"] = afterFirst.heap - before.heap;
    state.counters["again_kept_resident_mib"] = afterAgain.resident - afterFirst.resident;
    state.counters["again_kept_heap_mib"] = afterAgain.heap - afterFirst.heap;
    state.counters["views"] = static_cast<double>(scene->view->annotationViews().size());
}

/// The drag's limit: the same map of 50,000 markers drawn again at rest, its kept background
/// copied and the markers blended over it.
void BM_WorldDragLimit(benchmark::State& state, MapSize size) {
    const auto scene = makeScene(state, size, kManyMarkers);
    if (!scene) {
        return;
    }
    timeFramesAtRest(state, *scene);
}

const bool registered = [] {
    for (const auto& [name, size] : {std::pair{"phone", kPhone}, std::pair{"tablet", kTablet}}) {
        const std::string suffix = std::string("/") + name;
        // Each replay once, on a fresh map: the second time round, every tile would be kept.
        benchmark::RegisterBenchmark(("BM_Sweep" + suffix).c_str(), BM_Sweep, size)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        benchmark::RegisterBenchmark(("BM_Pinch" + suffix).c_str(), BM_Pinch, size)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        benchmark::RegisterBenchmark(("BM_WheelZoom" + suffix).c_str(), BM_WheelZoom, size)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        benchmark::RegisterBenchmark(("BM_CachedFrame" + suffix).c_str(), BM_CachedFrame, size)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(200);
    }
    // The drag first, its limit after it: each on a map of its own.
    for (const auto& [name, size] : {std::pair{"phone", kPhone}, std::pair{"window", kWindow}}) {
        const std::string suffix = std::string("/") + name;
        benchmark::RegisterBenchmark(("BM_WorldDrag" + suffix).c_str(), BM_WorldDrag, size)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        benchmark::RegisterBenchmark(("BM_WorldDragLimit" + suffix).c_str(), BM_WorldDragLimit,
                                     size)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(200);
    }
    return true;
}();

}  // namespace
