// Download and decode of a 4,000-event feed over loopback, through the backend client, against
// reading the same bytes with libcurl alone and against decoding them alone: the client may
// add at most the decode time to the bare transfer. The feed comes from the backend stand-in,
// which builds it anew for every request, and from a plain server sending the same bytes
// ready-made, where the transfer itself is measured. Also the client's memory: the peak
// resident growth of one download and decode in a fresh process, and the download buffer's
// capacity, against the body size.
//
// The servers run in a child process, so that their work and allocations do not count here.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <malloc.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "backend/riridodori_service.hpp"
#include "bench/process_status.hpp"
#include "model/constants.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/url_session.hpp"
#include "tests/support/loopback_server.hpp"
#include "tools/backend-sim/backend_simulator.hpp"
#include "tools/backend-sim/feed_files.hpp"
#include "tools/catalogue/catalogue_converter.hpp"

// C++ heap in use, counted while `countHeap` is set (the "--memory" runs only): the buffer,
// the chunks on their way to it, the parser's and the records' allocations. libcurl's own
// buffers (malloc) are not counted.
namespace heap {
std::atomic<bool> counting{false};
std::atomic<long> live{0};
std::atomic<long> peak{0};

void* allocate(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    if (counting.load(std::memory_order_relaxed)) {
        const long now = live.fetch_add(static_cast<long>(::malloc_usable_size(block))) +
                         static_cast<long>(::malloc_usable_size(block));
        long seen = peak.load();
        while (now > seen && !peak.compare_exchange_weak(seen, now)) {
        }
    }
    return block;
}

void release(void* block) noexcept {
    if (block == nullptr) {
        return;
    }
    if (counting.load(std::memory_order_relaxed)) {
        live.fetch_sub(static_cast<long>(::malloc_usable_size(block)));
    }
    std::free(block);
}
}  // namespace heap

void* operator new(std::size_t size) {
    return heap::allocate(size);
}
void* operator new[](std::size_t size) {
    return heap::allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return heap::allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return heap::allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* block) noexcept {
    heap::release(block);
}
void operator delete[](void* block) noexcept {
    heap::release(block);
}
void operator delete(void* block, std::size_t) noexcept {
    heap::release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    heap::release(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    heap::release(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    heap::release(block);
}

using riri::bench::statusKilobytes;

namespace {

constexpr std::size_t kFeedEvents = 4000;

/// The servers in a child process: the stand-in, serving the shared week of events three
/// times over with feeds capped at 4,000 events, and a plain server answering "/world.json"
/// with the stand-in's feed as it stood at start. They end when this object closes its end of
/// the pipe.
class StandInProcess {
  public:
    StandInProcess() {
        int portPipe[2];
        int lifePipe[2];
        if (::pipe(portPipe) != 0 || ::pipe(lifePipe) != 0) {
            error_ = "no pipe";
            return;
        }
        child_ = ::fork();
        if (child_ == 0) {
            ::close(portPipe[0]);
            ::close(lifePipe[1]);
            serve(portPipe[1], lifePipe[0]);
        }
        ::close(portPipe[1]);
        ::close(lifePipe[0]);
        life_ = lifePipe[1];
        char text[64] = {};
        const auto length = ::read(portPipe[0], text, sizeof text - 1);
        ::close(portPipe[0]);
        const std::string reply(text, length > 0 ? static_cast<std::size_t>(length) : 0U);
        if (reply.rfind("ports ", 0) != 0) {
            error_ = reply.empty() ? "the stand-in did not start" : reply;
            return;
        }
        const auto space = reply.find(' ', 6);
        simulatorPort_ = std::stoi(reply.substr(6, space - 6));
        plainPort_ = std::stoi(reply.substr(space + 1));
    }
    ~StandInProcess() {
        if (life_ >= 0) {
            ::close(life_);
        }
        if (child_ > 0) {
            ::waitpid(child_, nullptr, 0);
        }
    }
    StandInProcess(const StandInProcess&) = delete;
    StandInProcess& operator=(const StandInProcess&) = delete;

    const std::string& error() const { return error_; }
    std::string simulatorRoot() const {
        return "http://127.0.0.1:" + std::to_string(simulatorPort_);
    }
    std::string plainRoot() const { return "http://127.0.0.1:" + std::to_string(plainPort_); }

  private:
    [[noreturn]] static void serve(int portOut, int lifeIn) {
        auto say = [portOut](const std::string& text) {
            (void)!::write(portOut, text.data(), text.size());
            ::close(portOut);
        };
        const char* override = std::getenv("RIRI_SHARED_DATA");
        const std::string folder = override != nullptr ? override : RIRI_SHARED_DATA;
        const auto geojson =
            riri::catalogue::readFile(folder + "/catalogue/usgs_all_week_2013-08.geojson");
        if (!geojson) {
            say("no shared catalogue in " + folder);
            ::_exit(0);
        }
        riri::catalogue::ConvertOptions options;
        options.copies = 3;
        std::string error;
        const auto text = riri::catalogue::convertFeedToText(*geojson, options, &error);
        auto catalogue = text ? riri::sim::EventCatalogue::fromCompactJson(*text) : std::nullopt;
        if (!catalogue) {
            say("catalogue not converted: " + error);
            ::_exit(0);
        }
        riri::sim::BackendSimulator simulator;
        catalogue->shiftNewestTo(simulator.now() - 60);
        simulator.setCatalogue(std::move(*catalogue));
        riri::sim::FeedSettings settings;
        settings.window = 30 * 86400.0;
        settings.maxEvents = kFeedEvents;
        settings.minMagnitude = 0.0f;
        simulator.setFeedSettings(settings);
        if (!simulator.start(0, "127.0.0.1", &error)) {
            say("the stand-in did not start: " + error);
            ::_exit(0);
        }
        const auto name = riri::sim::FeedName::parse("world.json");
        riri::testing::LoopbackServer plain;
        plain.route("GET", "/world.json",
                    riri::testing::ScriptedResponse::json(riri::sim::feedBody(
                        *name, simulator.catalogue(), {}, simulator.now(), settings)));
        say("ports " + std::to_string(simulator.port()) + " " + std::to_string(plain.port()));
        char ignored = 0;
        while (::read(lifeIn, &ignored, 1) > 0) {
        }
        simulator.stop();
        ::_exit(0);
    }

    pid_t child_ = -1;
    int life_ = -1;
    int simulatorPort_ = 0;
    int plainPort_ = 0;
    std::string error_;
};

StandInProcess* standIn = nullptr;

// ---------------------------------------------------------------------------------------------
// The three ways of getting the events

std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

/// The feed's bytes with libcurl alone: a handle of its own (as each client request has a
/// session of its own), the same "Accept-Encoding" as the client.
std::string curlDownload(const std::string& root) {
    std::string body;
    CURL* handle = curl_easy_init();
    const std::string url = root + "/world.json";
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "gzip");
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
    curl_easy_perform(handle);
    curl_easy_cleanup(handle);
    return body;
}

/// What the client does with the bytes once they are in.
std::optional<riri::BackendResponse> decode(const std::string& body) {
    return riri::BackendResponse::fromList(riri::WebService::parseJSONArray(body));
}

/// The feed's bytes through the platform's URL session alone, in the delegate form that the
/// client uses, with a fresh session (and so a fresh delegate thread) as each request has.
class Collector final : public platform::core::URLSessionDataDelegate {
  public:
    void didReceiveData(platform::core::URLSessionProtocol&, platform::core::URLSessionDataTask&,
                        std::string_view data) override {
        body.append(data);
    }
    void didCompleteWithError(platform::core::URLSessionProtocol&,
                              platform::core::URLSessionDataTask&,
                              const std::optional<platform::core::Error>&) override {
        done.set_value();
    }
    std::string body;
    std::promise<void> done;
};

std::size_t sessionDownload(const std::string& root) {
    auto collector = std::make_shared<Collector>();
    auto finished = collector->done.get_future();
    {
        platform::core::URLSession session(
            platform::core::URLSessionConfiguration::defaultConfiguration(), collector);
        auto url = platform::core::URL::fromString(root + "/world.json");
        platform::core::URLRequest request(*url);
        request.setValue("gzip", "Accept-Encoding");  // as the client asks
        session.dataTask(std::move(request))->resume();
        finished.wait();
    }
    return collector->body.size();
}

struct ClientResult {
    std::size_t events = 0;
    std::size_t bufferSize = 0;
    std::size_t bufferCapacity = 0;
};

/// One world-list refresh through the client: a fresh service, the feed with its progress
/// notification, the events decoded; then the main queue runs what the download queued.
ClientResult clientDownload(const std::string& root, riri::WebServiceOptions options =
                                                         riri::WebServiceOptions::application()) {
    auto configuration = riri::RiridodoriConfiguration::fromBaseURL(
        root, "world.json", std::string(riri::LOADPROGRESS_NOTIFICATION));
    auto service = riri::RiridodoriService::create(std::move(configuration), std::move(options));
    std::promise<std::size_t> done;
    service->runQuery([&done](std::optional<riri::BackendResponse> response,
                              std::optional<riri::ServiceError> error) {
        const bool ok = response && response->events && !error;
        done.set_value(ok ? response->events->size() : 0U);
    });
    ClientResult result;
    result.events = done.get_future().get();
    result.bufferSize = service->buffer().size();
    result.bufferCapacity = service->buffer().capacity();
    platform::core::MainQueue::shared().runUntilIdle();
    return result;
}

// ---------------------------------------------------------------------------------------------
// Benchmarks

/// Which server a benchmark reads from (the benchmark's argument).
std::string rootFor(const benchmark::State& state) {
    return state.range(0) == 0 ? standIn->plainRoot() : standIn->simulatorRoot();
}

void serverArguments(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgName("standIn")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}

void BM_LibcurlAlone(benchmark::State& state) {
    const std::string root = rootFor(state);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto body = curlDownload(root);
        bytes = body.size();
        benchmark::DoNotOptimize(body.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
    state.counters["body_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_LibcurlAlone)->Apply(serverArguments);

void BM_DecodeAlone(benchmark::State& state) {
    const auto body = curlDownload(standIn->plainRoot());
    std::size_t events = 0;
    for (auto _ : state) {
        auto response = decode(body);
        events = response && response->events ? response->events->size() : 0U;
        benchmark::DoNotOptimize(response);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(body.size()));
    state.counters["events"] = static_cast<double>(events);
}
BENCHMARK(BM_DecodeAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClientDownloadAndDecode(benchmark::State& state) {
    const std::string root = rootFor(state);
    ClientResult result;
    for (auto _ : state) {
        result = clientDownload(root);
    }
    if (result.events != kFeedEvents) {
        state.SkipWithError("the feed did not give 4,000 events");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(result.bufferSize));
    state.counters["events"] = static_cast<double>(result.events);
}
BENCHMARK(BM_ClientDownloadAndDecode)->Apply(serverArguments);

// ---------------------------------------------------------------------------------------------
// Summary: medians side by side, and memory

double millisecondsOf(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

/// Medians of the runs, taken in turns so that a change of the machine's load meets all alike.
std::vector<double> interleavedMedians(const std::vector<std::function<void()>>& runs, int rounds) {
    std::vector<std::vector<double>> times(runs.size());
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < runs.size(); ++i) {
            times[i].push_back(millisecondsOf(runs[i]));
        }
    }
    std::vector<double> medians;
    for (auto& each : times) {
        std::sort(each.begin(), each.end());
        medians.push_back(each[each.size() / 2]);
    }
    return medians;
}

/// Passes the transfer on to the service and notes the peak resident size when the body is
/// complete, before the service decodes it.
class TransferPeak final : public platform::core::URLSessionDataDelegate {
  public:
    explicit TransferPeak(std::weak_ptr<platform::core::URLSessionDataDelegate> target)
        : target_(std::move(target)) {}
    void didReceiveResponse(platform::core::URLSessionProtocol& session,
                            platform::core::URLSessionDataTask& task,
                            const platform::core::URLResponse& response,
                            ResponseHandler handler) override {
        if (auto target = target_.lock()) {
            target->didReceiveResponse(session, task, response, std::move(handler));
        }
    }
    void didReceiveData(platform::core::URLSessionProtocol& session,
                        platform::core::URLSessionDataTask& task, std::string_view data) override {
        if (auto target = target_.lock()) {
            target->didReceiveData(session, task, data);
        }
    }
    void didCompleteWithError(platform::core::URLSessionProtocol& session,
                              platform::core::URLSessionDataTask& task,
                              const std::optional<platform::core::Error>& error) override {
        peakKilobytes = statusKilobytes("VmHWM:");
        heapPeak = heap::peak.load();
        if (auto target = target_.lock()) {
            target->didCompleteWithError(session, task, error);
        }
    }
    long peakKilobytes = -1;
    long heapPeak = -1;

  private:
    std::weak_ptr<platform::core::URLSessionDataDelegate> target_;
};

/// In a fresh process (this program again, with "--memory=<what> <root>"): how far the
/// resident set grew at its peak during one download, printed in bytes on standard output.
/// For the client: at the end of the transfer, and after the decode.
int measureMemory(const std::string& what, const std::string& root) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    platform::core::MainQueue::shared().adoptCurrentThread();
    const long before = statusKilobytes("VmRSS:");
    heap::counting = true;
    if (what == "client") {
        std::shared_ptr<TransferPeak> probe;
        riri::WebServiceOptions options;
        options.sessionFactory =
            [&probe](std::weak_ptr<platform::core::URLSessionDataDelegate> service) {
                probe = std::make_shared<TransferPeak>(std::move(service));
                return std::make_shared<platform::core::URLSession>(
                    platform::core::URLSessionConfiguration::defaultConfiguration(), probe);
            };
        // Kept until the peak is read: the decoded events are what the download is for.
        const auto result = clientDownload(root, std::move(options));
        const long peak = statusKilobytes("VmHWM:");
        std::printf("%ld %ld %ld %zu\n", (probe->peakKilobytes - before) * 1024,
                    (peak - before) * 1024, probe->heapPeak, result.events);
    } else {
        const auto body = curlDownload(root);
        const long peak = statusKilobytes("VmHWM:");
        std::printf("%ld %ld %ld %zu\n", (peak - before) * 1024, (peak - before) * 1024,
                    heap::peak.load(), body.size());
    }
    return 0;
}

/// What measureMemory found in a fresh process.
struct MemoryGrowth {
    long residentAtTransferEnd = -1;
    long residentAtEnd = -1;
    long heapDuringTransfer = -1;
};

/// Runs measureMemory in a fresh copy of this program; none when that fails.
std::optional<MemoryGrowth> peakGrowthInFreshProcess(const char* self, const std::string& what,
                                                     const std::string& root) {
    const std::string command = std::string("'") + self + "' --memory=" + what + " '" + root + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return std::nullopt;
    }
    MemoryGrowth growth;
    const bool read = std::fscanf(pipe, "%ld %ld %ld", &growth.residentAtTransferEnd,
                                  &growth.residentAtEnd, &growth.heapDuringTransfer) == 3;
    ::pclose(pipe);
    if (!read) {
        return std::nullopt;
    }
    return growth;
}

void printSummary(const char* self) {
    const int rounds = 31;
    const auto body = curlDownload(standIn->plainRoot());
    const double size = static_cast<double>(body.size());

    // The client decodes on its session's own thread, which is new for every request, so its
    // allocations start cold there: the decode is also timed that way (less the thread's own
    // start and end).
    const auto decodes = interleavedMedians(
        {[&] { benchmark::DoNotOptimize(decode(body)); },
         [&] { std::thread([&] { benchmark::DoNotOptimize(decode(body)); }).join(); },
         [] { std::thread([] {}).join(); }},
        rounds);
    const double decoding = decodes[0];
    const double coldDecoding = decodes[1] - decodes[2];
    std::printf(
        "\nfeed: %zu bytes of JSON, 4,000 events; decode %.2f ms, on a fresh thread "
        "%.2f ms (medians of %d)\n",
        body.size(), decoding, coldDecoding, rounds);

    ClientResult result;
    for (const auto& [label, root] :
         {std::pair<std::string, std::string>{"plain server", standIn->plainRoot()},
          {"stand-in", standIn->simulatorRoot()}}) {
        const auto times =
            interleavedMedians({[&root = root] { benchmark::DoNotOptimize(curlDownload(root)); },
                                [&root = root] { benchmark::DoNotOptimize(sessionDownload(root)); },
                                [&, &root = root] { result = clientDownload(root); }},
                               rounds);
        // The bound: what the client adds to the bare transfer stays within the decode as the
        // client runs it.
        std::printf(
            "%-12s libcurl alone %6.2f ms, URL session alone %6.2f ms, client %6.2f ms: the "
            "client adds %.2f ms to libcurl (%s the fresh-thread decode), %.2f ms to the session\n",
            label.c_str(), times[0], times[1], times[2], times[2] - times[0],
            times[2] - times[0] <= coldDecoding ? "within" : "OVER", times[2] - times[1]);
        std::printf(
            "%-12s download buffer: capacity %zu for %zu bytes (%.2fx)\n", "",
            result.bufferCapacity, result.bufferSize,
            static_cast<double>(result.bufferCapacity) / static_cast<double>(result.bufferSize));
    }

    for (const auto& [label, root] :
         {std::pair<std::string, std::string>{"plain server", standIn->plainRoot()},
          {"stand-in", standIn->simulatorRoot()}}) {
        const auto client = peakGrowthInFreshProcess(self, "client", root);
        const auto curl = peakGrowthInFreshProcess(self, "curl", root);
        if (client && curl) {
            auto mb = [](long bytes) { return static_cast<double>(bytes) / 1e6; };
            auto times = [size](long bytes) { return static_cast<double>(bytes) / size; };
            std::printf(
                "%-12s peak resident growth in a fresh process: libcurl alone %.2f MB (%.2fx the "
                "body); client at the end of the transfer %.2f MB (%.2fx), with the decoded "
                "events %.2f MB (%.2fx)\n",
                label.c_str(), mb(curl->residentAtEnd), times(curl->residentAtEnd),
                mb(client->residentAtTransferEnd), times(client->residentAtTransferEnd),
                mb(client->residentAtEnd), times(client->residentAtEnd));
            std::printf(
                "%-12s peak C++ heap during the transfer: client %.2f MB (%.2fx the body)\n", "",
                mb(client->heapDuringTransfer), times(client->heapDuringTransfer));
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]).rfind("--memory=", 0) == 0) {
        return measureMemory(std::string(argv[1]).substr(9), argv[2]);
    }
    // Before any thread exists: the child only serves.
    StandInProcess process;
    if (!process.error().empty()) {
        std::fprintf(stderr, "bench_feed_download: %s\n", process.error().c_str());
        return 0;
    }
    standIn = &process;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    platform::core::MainQueue::shared().adoptCurrentThread();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary(argv[0]);
    curl_global_cleanup();
    return 0;
}
