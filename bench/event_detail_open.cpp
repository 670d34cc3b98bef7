// Opening an event's detail from a long list, as the list's segue does it: the screen made
// with the list's whole list of events, pushed on the navigation stack of the phone's window,
// laid out (its map given a marker per event of the list), then its first frame drawn. With
// 4,000 and 50,000 events of the real week; the goal is the opened screen within 50 ms.
// The window opens and draws the screen in the same frame as the tap, so tap_ms is the open
// and its first frame together: what a person waits for.
// The application prepares the detail's pictures, rings and place data off the main thread
// once it has launched and settled, seconds before a person's first tap: the screens here
// open after that preparation has ended, and first_open_ms is the first of them. So too for the
// main thread's heap, which the application faults in meanwhile.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "app/detail_screens.hpp"
#include "app/riridodori_singleton.hpp"
#include "bench/shared_catalogue.hpp"
#include "lists/detail/event_detail_controller.hpp"
#include "lists/detail/event_detail_preparation.hpp"
#include "lists/detail/event_detail_registration.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/heap_warmup.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/warm_heap.hpp"
#include "platform/graphics/screen.hpp"
#include "platform/map/map_view.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/renderer.hpp"
#include "platform/ui/window.hpp"

namespace {

namespace core = platform::core;
namespace graphics = platform::graphics;
namespace ui = platform::ui;

constexpr double kScale = 3;

/// The real week (1,717 events) copied often enough for `count` events, the newest now.
riri::RiridodoriSingleton::EventList eventsOf(std::size_t count, std::string& error) {
    const auto copies = static_cast<unsigned>(count / 1700 + 1);
    auto made = riri::bench::sharedCatalogueEvents(copies, core::now().secondsSince1970);
    error = made.error;
    if (made.events.size() < count) {
        if (error.empty()) {
            error = "too few events";
        }
        return {};
    }
    made.events.resize(count);
    return std::move(made.events);
}

double since(std::chrono::steady_clock::time_point begin) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
        .count();
}

/// Argument: the events in the list. Each iteration opens a fresh detail screen on the
/// list's window for an event in the middle of the list, and goes back before the next.
void BM_EventDetailOpen(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const auto home = std::filesystem::temp_directory_path() / "riri-bench-detail";
    std::filesystem::remove_all(home);
    ::setenv("RIRIDODORI_HOME", home.c_str(), 1);
    ::setenv("RIRIDODORI_RESOURCES", RIRI_APP_RESOURCES, 0);
    core::MainQueue::shared().adoptCurrentThread();
    graphics::Screen::overrideMain(graphics::Screen{graphics::Rect(0, 0, 390, 844), kScale});
    riri::registerEventDetailScreens();
    std::string error;
    auto list =
        std::make_shared<const riri::RiridodoriSingleton::EventList>(eventsOf(count, error));
    if (list->empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto store = riri::RiridodoriSingleton::create("world.json", false, "any");
    auto root = std::make_shared<ui::ViewController>();
    auto navigation = ui::NavigationController::create(root);
    auto window = std::make_shared<ui::Window>();
    ui::Application::shared().setWindow(window);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    core::MainQueue::shared().runUntilIdle();
    riri::EventDetailPreparation().wait();
    {
        core::keepTouchedMemory();
        core::HeapWarmup warmup(riri::EventDetailPreparation::heapFor(list->size()));
        while (!warmup.done()) {
            std::this_thread::sleep_for(
                std::chrono::duration<double>(core::HeapWarmup::kSecondsBetweenTurns));
            core::MainQueue::shared().runUntilIdle();
        }
    }

    double openMs = 0;
    double firstOpenMs = -1;
    double worstOpenMs = 0;
    double frameMs = 0;
    double tapMs = 0;
    double worstTapMs = 0;
    double firstTapMs = -1;
    std::size_t markers = 0;
    std::size_t views = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        riri::EventDetailRequest request;
        request.event = (*list)[count / 2];
        request.eqs = store;
        request.events = list;
        request.historyAllowed = true;
        auto screen = riri::openEventDetail(request);
        navigation->pushViewController(screen, false);
        window->layoutIfNeeded();
        const double opened = since(begin);
        auto image = ui::Renderer::render(*window, kScale);
        benchmark::DoNotOptimize(image);
        const double tapped = since(begin);
        frameMs += tapped - opened;
        tapMs += tapped;
        worstTapMs = std::max(worstTapMs, tapped);
        if (firstTapMs < 0) {
            firstTapMs = tapped;
        }
        openMs += opened;
        worstOpenMs = std::max(worstOpenMs, opened);
        if (firstOpenMs < 0) {
            firstOpenMs = opened;
        }
        state.PauseTiming();
        if (auto detail = std::dynamic_pointer_cast<riri::EventDetailController>(screen)) {
            if (auto map = detail->mapView.lock()) {
                markers = map->annotationCount();
                views = map->annotationViews().size();
            }
        }
        navigation->popViewController(false);
        window->layoutIfNeeded();
        screen.reset();
        core::MainQueue::shared().runUntilIdle();
        state.ResumeTiming();
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["open_ms"] = openMs / iterations;
    state.counters["worst_open_ms"] = worstOpenMs;
    state.counters["first_open_ms"] = firstOpenMs;
    state.counters["first_frame_ms"] = frameMs / iterations;
    state.counters["tap_ms"] = tapMs / iterations;
    state.counters["worst_tap_ms"] = worstTapMs;
    state.counters["first_tap_ms"] = firstTapMs;
    state.counters["markers"] = static_cast<double>(markers);
    state.counters["views"] = static_cast<double>(views);
    window.reset();
    ui::Application::shared().reset();
    graphics::Screen::overrideMain(std::nullopt);
}
BENCHMARK(BM_EventDetailOpen)
    ->Arg(4000)
    ->Arg(50000)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
