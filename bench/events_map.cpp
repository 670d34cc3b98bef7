// The events map's own path: a store update of 4,000 real events (the backend stand-in's
// capped feed) redrawn on the map (old annotations removed, the new ones added in one call,
// their views laid out), and the phone-sized frame of the map tab that follows, beside the
// store refresh that brings the list.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include "app/riridodori_singleton.hpp"
#include "bench/catalogue_backend.hpp"
#include "maps/screens/events_map_controller.hpp"
#include "model/constants.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/notification_center.hpp"
#include "platform/graphics/quick_png.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/renderer.hpp"
#include "platform/ui/view_dump.hpp"
#include "platform/ui/window.hpp"
#include "tools/backend-sim/backend_simulator.hpp"

namespace {

namespace core = platform::core;
namespace ui = platform::ui;

constexpr std::size_t kEvents = 4000;
constexpr double kScale = 3;

struct Fixture {
    std::shared_ptr<riri::RiridodoriSingleton> store;
    std::shared_ptr<riri::EventsMapController> screen;
    std::shared_ptr<ui::Window> window;
    std::string error;
    riri::sim::BackendSimulator simulator;

    Fixture() {
        core::MainQueue::shared().adoptCurrentThread();
        if (!riri::bench::serveSharedWeek(simulator, kEvents, error)) {
            return;
        }
        store = riri::RiridodoriSingleton::create("world0.json", false, "any");
        if (!refresh()) {
            error = "store not filled";
            return;
        }
        screen = riri::EventsMapController::create(store);
        window = std::make_shared<ui::Window>();
        ui::Application::shared().setWindow(window);
        window->setRootViewController(ui::NavigationController::create(screen));
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        core::MainQueue::shared().runUntilIdle();
        if (screen->mapView->annotationCount() != kEvents) {
            error = "the map does not hold the store's events";
        }
    }

    bool refresh() {
        std::promise<bool> done;
        store->refresh(
            [&](std::optional<riri::ServiceError> failure) { done.set_value(!failure); });
        const bool filled = done.get_future().get() && store->events();
        core::MainQueue::shared().runUntilIdle();
        return filled;
    }
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

/// A list newer than the one drawn reaches the map: the end notification, the redisplay on
/// a later turn, then the views of the new annotations laid out for the frame.
void BM_EventsMapRedisplay(benchmark::State& state) {
    auto& f = fixture();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // The map believes its list older than the store's, as after a refresh elsewhere.
        f.screen->displayQuakeEvents_lastRefresh = f.store->lastRefresh()->addingSeconds(-1);
        state.ResumeTiming();
        core::NotificationCenter::defaultCenter().post(riri::LOADEND_NOTIFICATION);
        core::MainQueue::shared().runUntilIdle();
        f.screen->mapView->updateAnnotationViews();
        benchmark::DoNotOptimize(f.screen->mapView->annotationCount());
    }
    state.counters["annotations"] = static_cast<double>(f.screen->mapView->annotationCount());
}
BENCHMARK(BM_EventsMapRedisplay)->Unit(benchmark::kMillisecond);

/// The map tab's frame after the redisplay: base map, plate boundaries, markers, toolbar.
void BM_EventsMapFrame(benchmark::State& state) {
    auto& f = fixture();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    for (auto _ : state) {
        auto image = ui::Renderer::render(*f.window, kScale);
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_EventsMapFrame)->Unit(benchmark::kMillisecond);

/// A headless shot of the map tab as the application's `shot` step takes it: the frame, its
/// PNG and the dump of what is on show. Argument 0 writes the PNG with Cairo's writer (zlib's
/// default level, every row filter tried), 1 with the quick writer screenshots use; beside
/// BM_EventsMapFrame, the frame alone.
void BM_EventsMapShot(benchmark::State& state) {
    auto& f = fixture();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    const bool quick = state.range(0) == 1;
    const auto folder = std::filesystem::temp_directory_path();
    const auto png = folder / "riri-bench-shot.png";
    std::uintmax_t bytes = 0;
    for (auto _ : state) {
        auto image = ui::Renderer::render(*f.window, kScale);
        const bool written = image && (quick ? platform::graphics::writeQuickPNG(*image, png)
                                             : image->writePNG(png));
        std::ofstream(folder / "riri-bench-shot.json") << ui::ViewDump::visibleJson(*f.window);
        if (!written) {
            state.SkipWithError("the shot was not written");
            return;
        }
    }
    bytes = std::filesystem::file_size(png);
    state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EventsMapShot)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

/// The store refresh that brings the 4,000 events (download from the loopback stand-in and
/// decode), for scale.
void BM_EventsMapStoreRefresh(benchmark::State& state) {
    auto& f = fixture();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    for (auto _ : state) {
        if (!f.refresh()) {
            state.SkipWithError("refresh failed");
            return;
        }
    }
}
BENCHMARK(BM_EventsMapStoreRefresh)->Unit(benchmark::kMillisecond);

}  // namespace
