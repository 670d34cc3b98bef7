// The first scroll of the world list through rows not yet seen, in the application's window
// (SDL's offscreen driver): every frame is the window loop's work for a wheel turn (the
// input, the main queue's work, the whole window drawn and handed to the display), timed
// alone. Each benchmark launches the application in a child process of its own with an
// empty data folder, so no place name is cached and no row has been drawn before.
//
// Per frame, beside the scroll: the limit, the same window drawn again at once with nothing
// changed (drawing and showing alone); and a second pass over the same rows once they have
// been seen. Frame figures are the 50th and 95th percentiles and the worst frame, in wall
// time (run pinned to one core, so that the frame's other threads count too) and in the
// main thread's CPU time.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/app_delegate.hpp"
#include "app/riridodori_singleton.hpp"
#include "bench/catalogue_backend.hpp"
#include "hosts/riridodori/launch_preparation.hpp"
#include "hosts/riridodori/screen_window.hpp"
#include "hosts/riridodori/screens.hpp"
#include "model/constants.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/notification_center.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/core/user_defaults.hpp"
#include "platform/graphics/frame_motion.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/application_lifecycle.hpp"
#include "platform/ui/input_dispatcher.hpp"
#include "platform/ui/table_view.hpp"
#include "platform/ui/window.hpp"

namespace {

namespace core = platform::core;
namespace ui = platform::ui;

/// Rows a first scroll goes through (all of them when the list is shorter).
constexpr std::size_t kRowsScrolled = 4000;
/// Wheel notches a frame: 200 points, about four new rows every frame (12,000 points a
/// second at 60 frames a second, a quick flick).
constexpr double kNotchesPerFrame = 5;
/// Where the wheel turns: the middle of the phone's list.
constexpr platform::graphics::Point kWheelAt{195, 450};

/// Milliseconds of one kind of frame, wall and main-thread CPU.
struct Frames {
    std::vector<double> wall;
    std::vector<double> cpu;
};

struct Outcome {
    Frames scroll;
    Frames redraw;
    Frames seen;
    std::size_t rows = 0;
    std::size_t listed = 0;
    std::size_t stored = 0;
    std::string error;
};

double threadCpuMs() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

double wallMs() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

/// Times `work` into `frames`.
template <class Work>
void timed(Frames& frames, Work&& work) {
    const double wall = wallMs();
    const double cpu = threadCpuMs();
    work();
    frames.cpu.push_back(threadCpuMs() - cpu);
    frames.wall.push_back(wallMs() - wall);
}

std::shared_ptr<ui::TableView> findTable(const std::shared_ptr<ui::View>& view) {
    if (auto table = std::dynamic_pointer_cast<ui::TableView>(view)) {
        return table->isHidden() ? nullptr : table;
    }
    for (const auto& child : view->subviews()) {
        if (auto table = findTable(child)) {
            return table;
        }
    }
    return nullptr;
}

/// The index among all of the table's rows of the last row on show.
std::size_t lastRowShown(ui::TableView& table) {
    const auto shown = table.indexPathsForVisibleRows();
    if (shown.empty()) {
        return 0;
    }
    const auto last = *std::max_element(shown.begin(), shown.end());
    std::size_t index = last.row;
    for (std::size_t section = 0; section < last.section; ++section) {
        index += table.numberOfRows(section);
    }
    return index;
}

std::size_t rowsOf(ui::TableView& table) {
    std::size_t rows = 0;
    for (std::size_t section = 0; section < table.numberOfSections(); ++section) {
        rows += table.numberOfRows(section);
    }
    return rows;
}

/// The child's work: the application launched on `events` events of the stand-in, its
/// window opened offscreen, then the scroll.
Outcome scrollOnce(std::size_t events) {
    Outcome outcome;
    const auto home = std::filesystem::temp_directory_path() /
                      ("riri-bench-first-scroll-" + std::to_string(::getpid()));
    std::filesystem::remove_all(home);
    ::setenv("RIRIDODORI_HOME", home.c_str(), 1);
    ::setenv("RIRIDODORI_RESOURCES", RIRI_APP_RESOURCES, 1);
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    core::PlatformSettings::set(core::PlatformSettings::fromEnvironment());
    riri::sim::BackendSimulator simulator;
    // The real week holds about 1,700 events: enough copies of it for the list asked for.
    const auto copies = static_cast<unsigned>(std::max<std::size_t>(3, events / 1500 + 1));
    if (!riri::bench::serveSharedWeek(simulator, events, outcome.error, copies)) {
        return outcome;
    }
    auto& queue = core::MainQueue::shared();
    queue.adoptCurrentThread();
    riri::host::registerApplicationScreens();
    // The permission primer of a first launch would cover the list.
    core::UserDefaults::standard()->set("State.permPrimerShowCount", 1);
    bool loaded = false;
    auto observer = core::NotificationCenter::defaultCenter().addObserver(
        riri::LOADEND_NOTIFICATION, [&loaded](const core::Notification&) { loaded = true; });
    // As the application does it: the first detail prepared once the list has settled.
    riri::host::LaunchPreparation preparation;
    auto lifecycle =
        std::make_shared<ui::ApplicationLifecycle>(std::make_shared<riri::AppDelegate>());
    lifecycle->launch();
    auto window = ui::Application::shared().window();
    auto screen = riri::host::ScreenWindow::open(window ? window->bounds().size
                                                        : platform::graphics::Size{390, 844});
    if (!screen) {
        outcome.error = "no window: this build has no SDL2 or SDL has no offscreen driver";
        return outcome;
    }
    ui::InputDispatcher input;
    const auto deadline = wallMs() + 60e3;
    std::shared_ptr<ui::TableView> table;
    while (wallMs() < deadline) {
        queue.runUntilIdle();
        table = window ? findTable(window) : nullptr;
        if (loaded && table && rowsOf(*table) >= std::min(events, kRowsScrolled)) {
            break;
        }
        screen->waitForInput(0.01);
    }
    if (!table || !loaded) {
        outcome.error = "the list did not fill";
        return outcome;
    }
    screen->present(std::nullopt);
    queue.runUntilIdle();
    outcome.listed = rowsOf(*table);
    if (auto stored = riri::RiridodoriSingleton::worldStore()->events()) {
        outcome.stored = stored->size();
    }
    const std::size_t goal = std::min(outcome.listed, kRowsScrolled) - 1;

    // The window loop's turn for one frame of wheel input.
    auto frame = [&](double notches) {
        input.wheel(kWheelAt, {0, notches});
        queue.runUntilIdle();
        (void)platform::graphics::FrameMotion::take();
        screen->present(std::nullopt);
    };
    auto pass = [&](Frames& frames, Frames* redraw) {
        double last = -1;
        while (lastRowShown(*table) < goal && table->contentOffset().y != last) {
            last = table->contentOffset().y;
            timed(frames, [&] { frame(kNotchesPerFrame); });
            if (redraw != nullptr) {
                timed(*redraw, [&] {
                    (void)platform::graphics::FrameMotion::take();
                    screen->present(std::nullopt);
                });
            }
        }
    };
    pass(outcome.scroll, &outcome.redraw);
    outcome.rows = lastRowShown(*table) + 1;
    // Back to the top at once, then the same rows again.
    frame(-table->contentOffset().y / ui::InputDispatcher::kPointsPerNotch);
    pass(outcome.seen, nullptr);
    std::filesystem::remove_all(home);
    return outcome;
}

void writeAll(int fd, const void* bytes, std::size_t size) {
    const auto* at = static_cast<const char*>(bytes);
    while (size > 0) {
        const auto written = ::write(fd, at, size);
        if (written <= 0) {
            return;
        }
        at += written;
        size -= static_cast<std::size_t>(written);
    }
}

bool readAll(int fd, void* bytes, std::size_t size) {
    auto* at = static_cast<char*>(bytes);
    while (size > 0) {
        const auto got = ::read(fd, at, size);
        if (got <= 0) {
            return false;
        }
        at += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

void writeValues(int fd, const std::vector<double>& values) {
    const std::size_t count = values.size();
    writeAll(fd, &count, sizeof count);
    writeAll(fd, values.data(), count * sizeof(double));
}

bool readValues(int fd, std::vector<double>& values) {
    std::size_t count = 0;
    if (!readAll(fd, &count, sizeof count) || count > 10'000'000) {
        return false;
    }
    values.resize(count);
    return readAll(fd, values.data(), count * sizeof(double));
}

/// The scroll in a child process of its own: a fresh application, first scroll included.
Outcome scrollInChild(std::size_t events) {
    int pipeFds[2];
    Outcome outcome;
    if (::pipe(pipeFds) != 0) {
        outcome.error = "no pipe";
        return outcome;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        const Outcome done = scrollOnce(events);
        const std::size_t sizes[] = {done.rows, done.listed, done.stored, done.error.size()};
        writeAll(pipeFds[1], sizes, sizeof sizes);
        writeAll(pipeFds[1], done.error.data(), done.error.size());
        for (const Frames* frames : {&done.scroll, &done.redraw, &done.seen}) {
            writeValues(pipeFds[1], frames->wall);
            writeValues(pipeFds[1], frames->cpu);
        }
        ::close(pipeFds[1]);
        std::fflush(nullptr);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::size_t sizes[4] = {};
    bool read = readAll(pipeFds[0], sizes, sizeof sizes) && sizes[3] < 4096;
    if (read) {
        outcome.rows = sizes[0];
        outcome.listed = sizes[1];
        outcome.stored = sizes[2];
        outcome.error.resize(sizes[3]);
        read = readAll(pipeFds[0], outcome.error.data(), sizes[3]);
    }
    for (Frames* frames : {&outcome.scroll, &outcome.redraw, &outcome.seen}) {
        read = read && readValues(pipeFds[0], frames->wall) && readValues(pipeFds[0], frames->cpu);
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!read && outcome.error.empty()) {
        outcome.error = "the child ended without its figures";
    }
    return outcome;
}

double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[at];
}

void report(benchmark::State& state, const std::string& name, const std::vector<double>& ms) {
    state.counters[name + "_p50"] = percentile(ms, 0.5);
    state.counters[name + "_p95"] = percentile(ms, 0.95);
    state.counters[name + "_max"] = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
}

/// Scrolling through the first 4,000 rows of a list of `events`, one frame per five notches.
void BM_FirstScroll(benchmark::State& state) {
    const auto events = static_cast<std::size_t>(state.range(0));
    Outcome outcome;
    for (auto _ : state) {
        outcome = scrollInChild(events);
    }
    if (!outcome.error.empty()) {
        state.SkipWithError(outcome.error.c_str());
        return;
    }
    report(state, "new_ms", outcome.scroll.wall);
    report(state, "new_cpu_ms", outcome.scroll.cpu);
    report(state, "limit_ms", outcome.redraw.wall);
    report(state, "limit_cpu_ms", outcome.redraw.cpu);
    report(state, "seen_ms", outcome.seen.wall);
    const auto& wall = outcome.scroll.wall;
    state.counters["new_over_16_7"] = static_cast<double>(
        std::count_if(wall.begin(), wall.end(), [](double ms) { return ms > 1000.0 / 60; }));
    state.counters["new_over_50"] = static_cast<double>(
        std::count_if(wall.begin(), wall.end(), [](double ms) { return ms > 50; }));
    state.counters["frames"] = static_cast<double>(wall.size());
    state.counters["rows"] = static_cast<double>(outcome.rows);
    state.counters["listed"] = static_cast<double>(outcome.listed);
    state.counters["stored"] = static_cast<double>(outcome.stored);
}
BENCHMARK(BM_FirstScroll)
    ->Arg(4000)
    ->Arg(50000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
