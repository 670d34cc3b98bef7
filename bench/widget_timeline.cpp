// The large widget's timeline as the home screen asks for it: the country feed fetched from
// the backend stand-in over loopback, decoded, the satellite snapshot with its markers, and
// the entry's view drawn to PNG. Beside it, its parts, and the map view's own frame at the
// widget's size (base map only), which bounds what the snapshot can cost.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/catalogue_backend.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/core/warm_heap.hpp"
#include "platform/graphics/quick_png.hpp"
#include "platform/map/map_view.hpp"
#include "platform/ui/renderer.hpp"
#include "platform/widgetkit/view_rendering.hpp"
#include "platform/widgetkit/widget_service.hpp"
#include "tests/hosts/host_runner.hpp"
#include "widget/lumenfold_bundle.hpp"
#include "widget/quakes_timeline_provider.hpp"
#include "widget/quakes_widget_entry_view.hpp"

extern char** environ;

namespace {

namespace widgetkit = platform::widgetkit;
using riri::QuakesSetEntry;
using riri::QuakesTimelineProvider;

constexpr platform::graphics::Size kLarge{329, 345};
constexpr double kScale = 3;
const widgetkit::TimelineContext kContext{widgetkit::WidgetFamily::systemLarge, kLarge, false};
constexpr platform::graphics::Size kMedium{329, 155};
const widgetkit::TimelineContext kMediumContext{widgetkit::WidgetFamily::systemMedium, kMedium,
                                                false};

/// CPU time (user and system) of this process's threads (RUSAGE_SELF) or of the children
/// waited for so far (RUSAGE_CHILDREN).
double cpuSeconds(int who) {
    rusage usage{};
    ::getrusage(who, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

/// CPU seconds of process `pid` so far, from its CPU clock (the scheduler's nanoseconds, as
/// CLOCK_PROCESS_CPUTIME_ID reads its own); 0 when it is gone. The figures /proc shows are
/// 10 ms ticks, rescaled as they are read, and ran about 1 ms an entry above this clock.
double processCpuSeconds(pid_t pid) {
    clockid_t clock{};
    timespec time{};
    if (::clock_getcpuclockid(pid, &clock) != 0 || ::clock_gettime(clock, &time) != 0) {
        return 0;
    }
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

/// The stand-in with the shared week, started once for the program in a child process
/// forked while this program has no thread but its main one: the CPU of this process
/// (RUSAGE_SELF) is then the widget's own work, the stand-in's serving being apart
/// (standInCpuSeconds), and it is not a waited child, so RUSAGE_CHILDREN leaves it out too.
/// Its process id, or 0 when it failed.
pid_t standInProcess(std::string& error) {
    std::array<int, 2> ends{};
    if (::pipe2(ends.data(), O_CLOEXEC) != 0) {
        error = "no pipe for the stand-in";
        return 0;
    }
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) {
            ::_exit(1);
        }
        riri::sim::BackendSimulator simulator;
        std::string reason;
        const std::string said = riri::bench::serveSharedWeek(simulator, 4000, reason)
                                     ? std::to_string(simulator.port())
                                     : "!" + reason;
        if (::write(ends[1], said.data(), said.size()) < 0) {
            ::_exit(1);
        }
        ::close(ends[1]);
        for (;;) {
            ::pause();  // the simulator serves on its own threads
        }
    }
    ::close(ends[1]);
    std::string said;
    std::array<char, 512> buffer{};
    for (ssize_t count = 0;
         child > 0 && (count = ::read(ends[0], buffer.data(), buffer.size())) != 0;) {
        if (count < 0 && errno != EINTR) {
            break;
        }
        said.append(buffer.data(), static_cast<std::size_t>(std::max<ssize_t>(count, 0)));
    }
    ::close(ends[0]);
    if (child <= 0 || said.empty() || said.front() == '!') {
        error = said.empty() ? "the stand-in did not start" : said.substr(1);
        return 0;
    }
    riri::bench::pointBackendAt(std::stoi(said));
    return child;
}

pid_t& standInPid() {
    static pid_t pid = 0;
    return pid;
}

double standInCpuSeconds() {
    return processCpuSeconds(standInPid());
}

/// Starts the stand-in once for the program.
bool standIn(benchmark::State& state) {
    static std::string error;
    static const bool started = [] {
        platform::core::PlatformSettings settings;
        settings.localeIdentifier = "en_US";
        settings.regionCode = "US";
        platform::core::PlatformSettings::set(settings);
        standInPid() = standInProcess(error);
        return standInPid() != 0;
    }();
    if (!started) {
        state.SkipWithError(error.c_str());
    }
    return started;
}

riri::SelectNationQuery configuredUS() {
    riri::SelectNationQuery intent;
    intent.setCountry(riri::Country("US", "United States", std::nullopt));
    return intent;
}

QuakesTimelineProvider provider() {
    return QuakesTimelineProvider(QuakesTimelineProvider::defaultCountry(),
                                  QuakesTimelineProvider::sampleEvents(),
                                  riri::widgetServiceOptions());
}

QuakesSetEntry timelineEntry(const QuakesTimelineProvider& subject,
                             const widgetkit::TimelineContext& context = kContext) {
    const auto timeline = widgetkit::waitForCompletion<widgetkit::Timeline<QuakesSetEntry>>(
        [&](auto done) { subject.getTimeline(configuredUS(), context, std::move(done)); });
    return timeline.entries.at(0);
}

std::vector<std::uint8_t> drawnEntry(const QuakesSetEntry& entry,
                                     const widgetkit::TimelineContext& context = kContext) {
    const auto view = riri::QuakesWidgetEntryView(entry, context.family).body();
    const auto rendering = widgetkit::renderView(view, context.displaySize, kScale,
                                                 platform::graphics::UserInterfaceStyle::dark);
    return rendering ? platform::graphics::quickPNGData(rendering->image)
                     : std::vector<std::uint8_t>{};
}

void BM_LargeWidgetTimeline(benchmark::State& state) {
    if (!standIn(state)) {
        return;
    }
    const auto subject = provider();
    std::size_t bytes = 0;
    std::size_t events = 0;
    for (auto _ : state) {
        const auto entry = timelineEntry(subject);
        if (entry.error || !entry.image) {
            state.SkipWithError("the timeline ended in an error entry");
            return;
        }
        events = entry.events->size();
        bytes = drawnEntry(entry).size();
    }
    state.counters["listed"] = static_cast<double>(events);
    state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_LargeWidgetTimeline)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LargeWidgetSnapshot(benchmark::State& state) {
    if (!standIn(state)) {
        return;
    }
    const auto subject = provider();
    const auto entry = timelineEntry(subject);
    const auto events = entry.events.value_or(riri::WidgetEvents{});
    for (auto _ : state) {
        auto picture =
            widgetkit::waitForCompletion<std::optional<platform::graphics::Image>>([&](auto done) {
                subject.makeSnapshot(events, kContext, configuredUS().country(),
                                     [done](auto image, riri::WidgetEvents) { done(image); });
            });
        benchmark::DoNotOptimize(picture);
    }
}
BENCHMARK(BM_LargeWidgetSnapshot)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LargeWidgetViewToPNG(benchmark::State& state) {
    if (!standIn(state)) {
        return;
    }
    const auto entry = timelineEntry(provider());
    for (auto _ : state) {
        benchmark::DoNotOptimize(drawnEntry(entry));
    }
}
BENCHMARK(BM_LargeWidgetViewToPNG)->Unit(benchmark::kMillisecond);

void BM_LargeWidgetViewDrawn(benchmark::State& state) {
    if (!standIn(state)) {
        return;
    }
    const auto entry = timelineEntry(provider());
    const auto view = riri::QuakesWidgetEntryView(entry, kContext.family).body();
    for (auto _ : state) {
        benchmark::DoNotOptimize(widgetkit::renderView(
            view, kLarge, kScale, platform::graphics::UserInterfaceStyle::dark));
    }
}
BENCHMARK(BM_LargeWidgetViewDrawn)->Unit(benchmark::kMillisecond);

/// One entry of the 4,000-event feed as the widget makes it for the home screen, in this
/// process: the timeline (feed over loopback, decode, for the large family the satellite
/// snapshot with a marker per event) and the entry's view drawn and encoded as PNG the way the
/// system encodes it. Argument 0 the medium family, 1 the large; the large entry's limit is
/// 1.5 x the medium one of the same feed. The CPU column is this thread's; the feed's transfer
/// and decoding run on the session's threads, so process_cpu_ms is every thread's of this
/// process: the widget's whole work, the figure to set beside the host's (the stand-in serves
/// from its own process, standin_cpu_ms). The heap is kept as the kept widget process keeps
/// it: with glibc's sliding thresholds, whether the drawing's large buffers are faulted in
/// afresh at every entry depends on the order of earlier frees, and the figure flipped between
/// two values (14 and 33 ms) from one run to the next.
void BM_WidgetEntry(benchmark::State& state) {
    if (!standIn(state)) {
        return;
    }
    platform::core::keepTouchedMemory();
    const widgetkit::TimelineContext context = state.range(0) == 1 ? kContext : kMediumContext;
    const auto subject = provider();
    std::size_t events = 0;
    const double before = cpuSeconds(RUSAGE_SELF);
    const double standInBefore = standInCpuSeconds();
    for (auto _ : state) {
        const auto entry = timelineEntry(subject, context);
        if (entry.error) {
            state.SkipWithError("the timeline ended in an error entry");
            return;
        }
        events = entry.events ? entry.events->size() : 0;
        benchmark::DoNotOptimize(drawnEntry(entry, context));
    }
    state.counters["events"] = static_cast<double>(events);
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["process_cpu_ms"] = (cpuSeconds(RUSAGE_SELF) - before) / iterations * 1e3;
    state.counters["standin_cpu_ms"] = (standInCpuSeconds() - standInBefore) / iterations * 1e3;
}
BENCHMARK(BM_WidgetEntry)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

/// The host measured: this build's, or another build's given by RIRI_BENCH_WIDGET_HOST and
/// RIRI_BENCH_WIDGET_PLUGINS (an earlier version, measured in the same run).
std::string hostExecutable() {
    const char* other = std::getenv("RIRI_BENCH_WIDGET_HOST");
    return other != nullptr ? other : std::string(RIRI_BIN_DIR) + "/riri-widget-host";
}

/// The host's folder, plug-ins and resources for this program, set once.
std::filesystem::path hostHome() {
    const auto home = std::filesystem::temp_directory_path() / "riri-bench-widget-host";
    std::filesystem::create_directories(home);
    const char* plugins = std::getenv("RIRI_BENCH_WIDGET_PLUGINS");
    ::setenv("RIRIDODORI_HOME", home.c_str(), 1);
    ::setenv("RIRIDODORI_PLUGINS", plugins != nullptr ? plugins : RIRI_PLUGIN_DIR, 1);
    // The application's folder, which the host uses by default: it holds the decoded
    // satellite picture the build prepares.
    ::setenv("RIRIDODORI_RESOURCES", RIRI_APP_RESOURCES, 1);
    return home;
}

/// The widget processes that the host keeps between its runs (plug-in workers started with
/// this program's home): not the host's waited children, so their CPU is read from /proc.
std::vector<pid_t> keptWorkers() {
    return riri::testing::keptPluginProcesses(std::getenv("RIRIDODORI_HOME"));
}

/// CPU seconds of the kept widget processes so far.
double keptWorkersCpuSeconds() {
    double seconds = 0;
    for (const pid_t pid : keptWorkers()) {
        seconds += processCpuSeconds(pid);
    }
    return seconds;
}

void endKeptWorkers() {
    for (const pid_t pid : keptWorkers()) {
        ::kill(pid, SIGKILL);
    }
}

/// Runs the host with the space-separated `arguments`, its output to /dev/null, without a
/// shell in between (whose start would be counted with the host's); true when it succeeded.
bool runHostOnce(const std::string& arguments) {
    std::vector<std::string> words{hostExecutable()};
    std::istringstream split(arguments);
    for (std::string word; split >> word;) {
        words.push_back(word);
    }
    std::vector<char*> argv;
    for (auto& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned =
        ::posix_spawn(&child, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return spawned == 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

/// Runs `riri-widget-host ARGUMENTS` once per iteration, after one run that is not counted,
/// and counts the CPU time of the host, its children and the widget process it keeps, and
/// that of the stand-in serving them. With `beside`, each iteration first runs it in this
/// process and counts its CPU time apart (in_process_cpu_ms), so that both figures come from
/// the same minutes of the machine.
void measureHost(benchmark::State& state, const std::string& arguments,
                 const std::function<bool()>& beside = {}) {
    endKeptWorkers();
    if (!runHostOnce(arguments) || (beside && !beside())) {
        state.SkipWithError("the widget host or the in-process entry failed");
        return;
    }
    double seconds = 0;
    double keptSeconds = 0;
    double besideSeconds = 0;
    const double standInBefore = standInCpuSeconds();
    for (auto _ : state) {
        if (beside) {
            const double besideBefore = cpuSeconds(RUSAGE_SELF);
            if (!beside()) {
                state.SkipWithError("the in-process entry failed");
                return;
            }
            besideSeconds += cpuSeconds(RUSAGE_SELF) - besideBefore;
        }
        const double before = cpuSeconds(RUSAGE_CHILDREN);
        const double keptBefore = keptWorkersCpuSeconds();
        if (!runHostOnce(arguments)) {
            state.SkipWithError("the widget host failed");
            return;
        }
        seconds += cpuSeconds(RUSAGE_CHILDREN) - before;
        keptSeconds += keptWorkersCpuSeconds() - keptBefore;
    }
    endKeptWorkers();
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["host_cpu_ms"] = (seconds + keptSeconds) / iterations * 1e3;
    state.counters["kept_cpu_ms"] = keptSeconds / iterations * 1e3;
    if (beside) {
        state.counters["in_process_cpu_ms"] = besideSeconds / iterations * 1e3;
        state.counters["host_per_in_process"] = (seconds + keptSeconds) / besideSeconds;
    }
    state.counters["standin_cpu_ms"] = (standInCpuSeconds() - standInBefore) / iterations * 1e3;
}

/// The host's arguments for one family's entry (large or medium, at scale 3), the widget's
/// process kept warm between renders or not.
std::string entryArguments(bool large, bool keepWidgetProcess) {
    return std::string("--scale 3 --family ") + (large ? "large" : "medium") + " --size " +
           (large ? "large=329x345" : "medium=329x155") + " --out " +
           (hostHome() / "out").string() + (keepWidgetProcess ? "" : " --keep-alive 0");
}

/// The stand-in started and the host's home set, with the United States chosen for the
/// widget; false (the benchmark skipped) when the host did not take it.
bool hostConfiguredForUS(benchmark::State& state) {
    if (!standIn(state)) {
        return false;
    }
    hostHome();
    if (!runHostOnce("--configure US")) {
        state.SkipWithError("the widget host did not take the country");
        return false;
    }
    return true;
}

/// The same entry through the widget host (riri-widget-host --family F, which asks the
/// widget's plug-in in a child process): the CPU time of the host, its children and the widget
/// process it keeps, beside BM_WidgetEntry's in-process figure. First argument as there; the
/// second 1 for the host as it runs by default (the widget's process kept warm from the
/// render before), 0 for a widget process started for each render (--keep-alive 0).
void BM_WidgetHostEntry(benchmark::State& state) {
    if (!hostConfiguredForUS(state)) {
        return;
    }
    measureHost(state, entryArguments(state.range(0) == 1, state.range(1) == 1));
}
BENCHMARK(BM_WidgetHostEntry)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/// The goal's comparison: the entry in this process and through the host with its widget
/// process kept warm, one after the other in every iteration. This machine's speed drifts by
/// a third over minutes, which the two benchmarks above, run a few seconds apart, each catch
/// in a different state. host_per_in_process is the host's CPU time over this process's.
/// Argument as for BM_WidgetEntry.
void BM_WidgetHostBesideInProcess(benchmark::State& state) {
    if (!hostConfiguredForUS(state)) {
        return;
    }
    platform::core::keepTouchedMemory();
    const bool large = state.range(0) == 1;
    const widgetkit::TimelineContext context = large ? kContext : kMediumContext;
    const auto subject = provider();
    measureHost(state, entryArguments(large, true), [&] {
        const auto entry = timelineEntry(subject, context);
        return !entry.error && !drawnEntry(entry, context).empty();
    });
}
BENCHMARK(BM_WidgetHostBesideInProcess)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/// The widget's cold start: both families (medium and large, scale 3) through the host with a
/// fresh data folder each time (no configuration, so NationQuery is asked for the default
/// country; no kept description, decoded satellite picture nor widget process). The widget's
/// process ends with the run (--keep-alive 0 for this build's host), so its CPU and peak are
/// the host's waited children's. peak_mib is the largest resident set of any child this
/// program waited for: run alone (--benchmark_filter=WidgetColdStart).
void BM_WidgetColdStart(benchmark::State& state) {
    if (!standIn(state)) {
        return;
    }
    const auto home = hostHome();
    const bool thisBuild = std::getenv("RIRI_BENCH_WIDGET_HOST") == nullptr;
    const std::string arguments =
        "--scale 3 --out " + (home / "out").string() + (thisBuild ? " --keep-alive 0" : "");
    endKeptWorkers();
    double seconds = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home);
        const double before = cpuSeconds(RUSAGE_CHILDREN);
        if (!runHostOnce(arguments)) {
            state.SkipWithError("the widget host failed");
            return;
        }
        seconds += cpuSeconds(RUSAGE_CHILDREN) - before;
    }
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    state.counters["host_cpu_ms"] = seconds / static_cast<double>(state.iterations()) * 1e3;
    state.counters["peak_mib"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_WidgetColdStart)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Where the host's extra time goes, beside BM_WidgetHostEntry: the host started for nothing
/// (`--help`: the process and its libraries), and the host asking a small plug-in one question
/// in a child (`--countries`: NationQuery's list). Argument 0 and 1 respectively.
void BM_WidgetHostStart(benchmark::State& state) {
    if (!standIn(state)) {
        return;
    }
    hostHome();
    measureHost(state, state.range(0) == 0 ? "--help" : "--countries");
}
BENCHMARK(BM_WidgetHostStart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The map view's frame at the widget's size over the same region, base map only.
void BM_MapViewFrameAtWidgetSize(benchmark::State& state) {
    auto view = std::make_shared<platform::map::MapView>(platform::graphics::Rect({0, 0}, kLarge));
    view->setMapType(platform::map::MapType::satellite);
    view->setRegion(QuakesTimelineProvider::mapRegion({}, kContext.family, configuredUS().country(),
                                                      QuakesTimelineProvider::defaultCountry()));
    for (auto _ : state) {
        view->invalidateRendering();
        auto image = platform::ui::Renderer::render(*view, kScale);
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_MapViewFrameAtWidgetSize)->Unit(benchmark::kMillisecond);

}  // namespace
