// The application's window under SDL's offscreen video driver, driven by the window's own
// loop: the CPU time of the whole process while the window rests (nothing moves, no input),
// and the frames drawn while a small animated image plays over the map tab, beside the
// display's rate.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/app_delegate.hpp"
#include "bench/catalogue_backend.hpp"
#include "hosts/riridodori/screen_window.hpp"
#include "hosts/riridodori/screens.hpp"
#include "hosts/riridodori/window_loop.hpp"
#include "platform/components/animated_image.hpp"
#include "platform/components/animated_image_view.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/graphics/image_context.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/application_lifecycle.hpp"
#include "platform/ui/window.hpp"

namespace {

namespace graphics = platform::graphics;

/// Seconds of CPU (user and system, every thread) of this process so far.
double processCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double wallSeconds() {
    return platform::core::now().secondsSince1970;
}

/// The application launched once for the program against the stand-in's 4,000 events, and
/// its window opened offscreen. Null when there is no SDL2 in this build.
struct OpenWindow {
    riri::sim::BackendSimulator simulator;
    std::shared_ptr<platform::ui::ApplicationLifecycle> lifecycle;
    std::unique_ptr<riri::host::ScreenWindow> screen;
    platform::ui::InputDispatcher input;
};

OpenWindow* openWindow(std::string& error) {
    static std::unique_ptr<OpenWindow> open = [&error]() -> std::unique_ptr<OpenWindow> {
        auto made = std::make_unique<OpenWindow>();
        const auto home = std::filesystem::temp_directory_path() / "riri-bench-window";
        std::filesystem::remove_all(home);
        ::setenv("RIRIDODORI_HOME", home.c_str(), 1);
        ::setenv("RIRIDODORI_RESOURCES", RIRI_APP_RESOURCES, 1);
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        platform::core::PlatformSettings::set(platform::core::PlatformSettings::fromEnvironment());
        if (!riri::bench::serveSharedWeek(made->simulator, 4000, error)) {
            return nullptr;
        }
        auto& queue = platform::core::MainQueue::shared();
        queue.adoptCurrentThread();
        riri::host::registerApplicationScreens();
        made->lifecycle = std::make_shared<platform::ui::ApplicationLifecycle>(
            std::make_shared<riri::AppDelegate>());
        made->lifecycle->launch();
        auto window = platform::ui::Application::shared().window();
        made->screen = riri::host::ScreenWindow::open(window ? window->bounds().size
                                                             : graphics::Size{390, 844});
        if (!made->screen) {
            error = "no window: this build has no SDL2 or SDL has no offscreen driver";
            return nullptr;
        }
        return made;
    }();
    return open.get();
}

/// Turns the loop for `seconds`: a timer wakes a loop at rest when they are over.
void turnFor(riri::host::WindowLoop& loop, double seconds) {
    bool over = false;
    (void)platform::core::MainQueue::shared().asyncAfter(seconds, [&over] { over = true; });
    while (!over) {
        loop.turn();
    }
}

/// A window left alone: first 5 s to settle (launch, the feed, the permission primer), then
/// the CPU of the whole process over 5 s of rest.
void BM_WindowAtRest(benchmark::State& state) {
    std::string error;
    OpenWindow* open = openWindow(error);
    if (open == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    riri::host::WindowLoop loop(*open->screen, open->input);
    turnFor(loop, 5);
    double cpu = 0;
    std::size_t frames = 0;
    for (auto _ : state) {
        const double before = processCpuSeconds();
        const std::size_t framesBefore = loop.framesDrawn();
        turnFor(loop, 5);
        cpu = processCpuSeconds() - before;
        frames = loop.framesDrawn() - framesBefore;
    }
    state.counters["cpu_percent"] = cpu / 5 * 100;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["display_hz"] = open->screen->refreshRate();
}
BENCHMARK(BM_WindowAtRest)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The reference: the loop as it was, drawing a frame every turn and waiting 15 ms for input
/// between turns, over 5 s of the same rest.
void BM_WindowAtRestPolling(benchmark::State& state) {
    std::string error;
    OpenWindow* open = openWindow(error);
    if (open == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    double cpu = 0;
    std::size_t frames = 0;
    for (auto _ : state) {
        const double before = processCpuSeconds();
        const double end = wallSeconds() + 5;
        frames = 0;
        while (wallSeconds() < end) {
            open->screen->pump(open->input);
            platform::core::MainQueue::shared().runUntilIdle();
            open->screen->present(std::nullopt);
            ++frames;
            open->screen->waitForInput(0.015);
        }
        cpu = processCpuSeconds() - before;
    }
    state.counters["cpu_percent"] = cpu / 5 * 100;
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_WindowAtRestPolling)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The same window with an animated image playing over it: frames drawn per second over 5 s
/// against the display's rate, the beats a frame came too late for, and the CPU per frame.
void BM_WindowAnimating(benchmark::State& state) {
    std::string error;
    OpenWindow* open = openWindow(error);
    if (open == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto window = platform::ui::Application::shared().window();
    std::vector<graphics::Image> frames;
    for (int i = 0; i < 8; ++i) {
        frames.push_back(*graphics::ImageContext::render({40, 40}, false, 1, [i](auto& context) {
            context.setFillColor(graphics::Color(0.1 * i, 0.3, 0.8, 1));
            context.fillEllipse({{5.0 * (i % 4), 5.0 * (i / 4)}, {20, 20}});
        }));
    }
    auto spinner = std::make_shared<platform::components::AnimatedImageView>(
        graphics::Rect{{175, 400}, {40, 40}});
    spinner->setAnimatedImage(
        platform::components::AnimatedImage::fromImage(graphics::Image::animated(frames, 0.8)));
    spinner->startAnimating();
    window->addSubview(spinner);
    riri::host::WindowLoop loop(*open->screen, open->input);
    turnFor(loop, 1);
    double cpu = 0;
    double rate = 0;
    std::size_t missed = 0;
    for (auto _ : state) {
        const double before = processCpuSeconds();
        const std::size_t framesBefore = loop.framesDrawn();
        const std::size_t missedBefore = loop.missedBeats();
        turnFor(loop, 5);
        cpu = processCpuSeconds() - before;
        rate = static_cast<double>(loop.framesDrawn() - framesBefore) / 5;
        missed = loop.missedBeats() - missedBefore;
    }
    spinner->removeFromSuperview();
    state.counters["frames_per_s"] = rate;
    state.counters["display_hz"] = open->screen->refreshRate();
    state.counters["missed_beats"] = static_cast<double>(missed);
    state.counters["cpu_ms_per_frame"] = rate > 0 ? cpu / (rate * 5) * 1e3 : 0;
    state.counters["cpu_percent"] = cpu / 5 * 100;
}
BENCHMARK(BM_WindowAnimating)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
