// Feed decode against the physical limit: a bare simdjson DOM parse of the same bytes.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <simdjson.h>

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "model/backend_response.hpp"
#include "platform/core/json_value.hpp"
#include "tests/support/resident_memory.hpp"
#include "tools/backend-sim/backend_replies.hpp"
#include "tools/catalogue/catalogue_converter.hpp"

namespace {

/// CPU time of the calling thread in seconds: what a comparison of two steps in turns reads on
/// a machine shared with other work, where wall time also counts the time the thread waited.
double threadSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The week of real events has 1,718; copies of it make the larger feeds.
constexpr unsigned kEventsPerWeek = 1718;
// Six copies: 10,308 events, about the size of a busy feed.
constexpr std::size_t kBusyFeed = 6 * kEventsPerWeek;

struct Feed {
    std::string bytes;  ///< in a buffer with the parser's padding spare, as the client's
    std::size_t events = 0;
    std::string error;
};

/// The first `events` events of copies of the real week, then {"total": N}, as the backend
/// client holds such a feed at the end of a download: in a buffer that keeps the parser's
/// padding spare (the client reserves it as the body arrives), so it is parsed in place.
Feed& feed(std::size_t events) {
    static std::map<std::size_t, Feed> made;
    auto found = made.find(events);
    if (found != made.end()) {
        return found->second;
    }
    Feed& result = made[events];
    const char* override = std::getenv("RIRI_SHARED_DATA");
    const std::string folder = override != nullptr ? override : RIRI_SHARED_DATA;
    const std::string path = folder + "/catalogue/usgs_all_week_2013-08.geojson";
    const auto geojson = riri::catalogue::readFile(path);
    if (!geojson) {
        result.error = "cannot read " + path;
        return result;
    }
    riri::catalogue::ConvertOptions options;
    options.copies = static_cast<unsigned>((events + kEventsPerWeek - 1) / kEventsPerWeek);
    auto converted = riri::catalogue::convertFeed(*geojson, options, &result.error);
    if (!converted || converted->listed < events) {
        result.error = "the week did not convert: " + result.error;
        return result;
    }
    nlohmann::json list = nlohmann::json::array();
    for (std::size_t i = 0; i < events; ++i) {
        list.push_back(converted->list[i]);
    }
    list.push_back({{"total", events}});
    const std::string text = list.dump();
    result.bytes.reserve(text.size() + platform::core::JsonValue::kParsePadding);
    result.bytes = text;
    result.events = events;
    return result;
}

bool ready(benchmark::State& state, const Feed& input) {
    if (input.bytes.empty()) {
        state.SkipWithError(input.error.c_str());
        return false;
    }
    if (input.bytes.capacity() - input.bytes.size() < platform::core::JsonValue::kParsePadding) {
        state.SkipWithError("the buffer lacks the parser's padding");
        return false;
    }
    return true;
}

void count(benchmark::State& state, const Feed& input) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(input.bytes.size()));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(input.events));
    state.counters["events"] = static_cast<double>(input.events);
}

/// The same through one parse of the whole text, as the client did before it read in parts.
std::optional<riri::BackendResponse> decodeWhole(std::string& buffer) {
    const auto array = platform::core::JsonValue::parseBuffer(buffer);
    if (!array || !array->isArray()) {
        return std::nullopt;
    }
    return riri::BackendResponse::fromList(array);
}

/// Bytes to records as the backend client does it (RiridodoriService: fromListText on its
/// download buffer, which reads a long feed in parts).
std::optional<riri::BackendResponse> decodeAsClient(std::string& buffer) {
    return riri::BackendResponse::fromListText(buffer);
}

bool complete(const std::optional<riri::BackendResponse>& response, const Feed& input) {
    return response && response->events && response->events->size() == input.events;
}

void BM_BareSimdjsonParse(benchmark::State& state) {
    Feed& input = feed(kBusyFeed);
    if (!ready(state, input)) {
        return;
    }
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(input.bytes).get(root)) {
            state.SkipWithError("simdjson refused the feed");
            return;
        }
        benchmark::DoNotOptimize(root);
    }
    count(state, input);
}
BENCHMARK(BM_BareSimdjsonParse)->Unit(benchmark::kMillisecond);

// Everything the client does per feed, including the release of the previous reply (each
// iteration's reply is released before the next decode starts), on a warm heap.
void BM_FullDecode(benchmark::State& state) {
    Feed& input = feed(kBusyFeed);
    if (!ready(state, input)) {
        return;
    }
    for (auto _ : state) {
        auto response = decodeAsClient(input.bytes);
        if (!complete(response, input)) {
            state.SkipWithError("the feed did not decode into every event");
            return;
        }
        benchmark::DoNotOptimize(response);
    }
    count(state, input);
}
BENCHMARK(BM_FullDecode)->Unit(benchmark::kMillisecond);

// The same with the heap shrunk before every reply (malloc_trim, outside the timed part): the
// state a process is in when little else runs between two feeds.
void BM_FullDecodeFreshHeap(benchmark::State& state) {
    Feed& input = feed(kBusyFeed);
    if (!ready(state, input)) {
        return;
    }
    std::optional<riri::BackendResponse> previous;
    for (auto _ : state) {
        state.PauseTiming();
        previous.reset();
        ::malloc_trim(0);
        state.ResumeTiming();
        previous = decodeAsClient(input.bytes);
        if (!complete(previous, input)) {
            state.SkipWithError("the feed did not decode into every event");
            return;
        }
    }
    count(state, input);
}
BENCHMARK(BM_FullDecodeFreshHeap)->Unit(benchmark::kMillisecond);

// The same on a new thread for every reply, as the client decodes on the delegate thread of
// a session of its own: glibc gives each new thread a heap arena that starts empty. Only the
// decode and release on that thread are timed (its CPU time, which the other benchmarks' CPU
// column compares with).
void BM_FullDecodeFreshThread(benchmark::State& state) {
    Feed& input = feed(kBusyFeed);
    if (!ready(state, input)) {
        return;
    }
    bool ok = true;
    for (auto _ : state) {
        double seconds = 0.0;
        std::thread([&] {
            const double start = threadSeconds();
            {
                auto response = decodeAsClient(input.bytes);
                ok = ok && complete(response, input);
            }
            seconds = threadSeconds() - start;
        }).join();
        state.SetIterationTime(seconds);
    }
    if (!ok) {
        state.SkipWithError("the feed did not decode into every event");
    }
    count(state, input);
}
BENCHMARK(BM_FullDecodeFreshThread)->UseManualTime()->Unit(benchmark::kMillisecond);

/// Decode and bare parse timed in turns: their mean CPU times (this thread's) over the run.
struct Turns {
    double parseSeconds = 0.0;
    double decodeSeconds = 0.0;
    double ratio() const { return decodeSeconds / parseSeconds; }
};

/// Each iteration times one bare parse and one decode (with the release of the previous reply)
/// in turn, so that both see the same machine. False when either failed (the state says why).
template <class Decode>
bool timeInTurns(benchmark::State& state, Feed& input, Decode decode, Turns& turns) {
    simdjson::dom::parser parser;
    std::optional<riri::BackendResponse> previous;
    for (auto _ : state) {
        const double start = threadSeconds();
        simdjson::dom::element root;
        if (parser.parse(input.bytes).get(root)) {
            state.SkipWithError("simdjson refused the feed");
            return false;
        }
        benchmark::DoNotOptimize(root);
        const double parsed = threadSeconds();
        previous.reset();
        previous = decode(input.bytes);
        const double decoded = threadSeconds();
        if (!complete(previous, input)) {
            state.SkipWithError("the feed did not decode into every event");
            return false;
        }
        turns.parseSeconds += parsed - start;
        turns.decodeSeconds += decoded - parsed;
        state.SetIterationTime(decoded - parsed);
    }
    const auto n = static_cast<double>(state.iterations());
    turns.parseSeconds /= n;
    turns.decodeSeconds /= n;
    return true;
}

void reportTurns(benchmark::State& state, const Feed& input, const Turns& turns) {
    count(state, input);
    state.counters["parse_ms"] = turns.parseSeconds * 1e3;
    state.counters["decode_ms"] = turns.decodeSeconds * 1e3;
    state.counters["ratio"] = turns.ratio();
    state.counters["decode_ns_per_event"] =
        turns.decodeSeconds * 1e9 / static_cast<double>(input.events);
}

// The decode against the bare parse at feed sizes from 1,000 to 50,000 events: the counters
// give the two times (CPU time of the thread) and their ratio.
void BM_DecodeAgainstParse(benchmark::State& state) {
    Feed& input = feed(static_cast<std::size_t>(state.range(0)));
    if (!ready(state, input)) {
        return;
    }
    Turns turns;
    if (timeInTurns(state, input, decodeAsClient, turns)) {
        reportTurns(state, input, turns);
    }
}
BENCHMARK(BM_DecodeAgainstParse)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(50000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same through one parse of the whole text: what reading in parts saves.
void BM_DecodeWholeAgainstParse(benchmark::State& state) {
    Feed& input = feed(static_cast<std::size_t>(state.range(0)));
    if (!ready(state, input)) {
        return;
    }
    Turns turns;
    if (timeInTurns(state, input, decodeWhole, turns)) {
        reportTurns(state, input, turns);
    }
}
BENCHMARK(BM_DecodeWholeAgainstParse)
    ->Arg(10000)
    ->Arg(50000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

/// A search's reply of `events` events: the API's envelope around the feed's events in their
/// nested form, as the POST body arrives (no spare room for the parser's padding).
Feed& searchReply(std::size_t events) {
    static std::map<std::size_t, Feed> made;
    auto found = made.find(events);
    if (found != made.end()) {
        return found->second;
    }
    Feed& result = made[events];
    const Feed& list = feed(events);
    if (list.bytes.empty()) {
        result.error = list.error;
        return result;
    }
    nlohmann::json results = nlohmann::json::array();
    for (const auto& compact : nlohmann::json::parse(list.bytes)) {
        if (compact.contains("e_id")) {
            results.push_back(riri::sim::nestedEvent(compact));
        }
    }
    const nlohmann::json envelope = {
        {"error", {{"code", 0}}}, {"result", results}, {"resultsCount", results.size()}};
    result.bytes = envelope.dump();
    result.bytes.shrink_to_fit();
    result.events = results.size();
    return result;
}

/// A search reply decoded as the backend client does (RiridodoriService on a POST's body).
std::optional<riri::BackendResponse> decodeSearchAsClient(std::string& buffer) {
    return riri::BackendResponse::fromEnvelopeText(buffer);
}

/// The same through one parse of the whole text, as the client did before.
std::optional<riri::BackendResponse> decodeSearchWhole(std::string& buffer) {
    return riri::BackendResponse::fromJson(platform::core::JsonValue::parseBuffer(buffer));
}

// A search reply's decode against the bare parse, as the client reads it and whole; the goal
// is the feed's ratio (2.2).
void BM_SearchReplyAgainstParse(benchmark::State& state) {
    Feed& input = searchReply(static_cast<std::size_t>(state.range(0)));
    if (input.bytes.empty()) {
        state.SkipWithError(input.error.c_str());
        return;
    }
    const bool whole = state.range(1) != 0;
    Turns turns;
    if (timeInTurns(state, input, whole ? decodeSearchWhole : decodeSearchAsClient, turns)) {
        reportTurns(state, input, turns);
        state.counters["limit_ratio"] = 2.2;
    }
}
BENCHMARK(BM_SearchReplyAgainstParse)
    ->ArgsProduct({{10000, 50000}, {0, 1}})
    ->ArgNames({"events", "whole"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same from bytes without spare room (BackendResponse::fromData): one copy of the feed more.
void BM_FullDecodeFromBytes(benchmark::State& state) {
    Feed& input = feed(kBusyFeed);
    if (!ready(state, input)) {
        return;
    }
    const std::string tight(input.bytes);
    for (auto _ : state) {
        auto response = riri::BackendResponse::fromData(tight);
        if (!complete(response, input)) {
            state.SkipWithError("the feed did not decode into every event");
            return;
        }
        benchmark::DoNotOptimize(response);
    }
    count(state, input);
}
BENCHMARK(BM_FullDecodeFromBytes)->Unit(benchmark::kMillisecond);

// The decode alone: the previous reply is released outside the timed part.
void BM_FullDecodeWithoutRelease(benchmark::State& state) {
    Feed& input = feed(kBusyFeed);
    if (!ready(state, input)) {
        return;
    }
    std::optional<riri::BackendResponse> previous;
    for (auto _ : state) {
        auto response = decodeAsClient(input.bytes);
        benchmark::DoNotOptimize(response);
        state.PauseTiming();
        previous = std::move(response);
        previous.reset();
        state.ResumeTiming();
    }
    count(state, input);
}
BENCHMARK(BM_FullDecodeWithoutRelease)->Unit(benchmark::kMillisecond);

// The records alone, from an already parsed document: where the decode spends beyond parsing.
void BM_RecordsFromParsedList(benchmark::State& state) {
    Feed& input = feed(kBusyFeed);
    if (!ready(state, input)) {
        return;
    }
    const auto document = platform::core::JsonValue::parse(input.bytes);
    for (auto _ : state) {
        auto response = riri::BackendResponse::fromList(document);
        benchmark::DoNotOptimize(response);
    }
    count(state, input);
}
BENCHMARK(BM_RecordsFromParsedList)->Unit(benchmark::kMillisecond);

// Memory of held events: ten replies of the busy feed decoded as the client does and held
// (their JSON documents released, as the client releases them), measured as the growth of the
// process's resident memory (/proc/self/statm) and of glibc's heap in use (mallinfo2), per
// held event; beside the feed's own bytes per event.
void BM_HeldEventMemory(benchmark::State& state) {
    Feed& input = feed(kBusyFeed);
    if (!ready(state, input)) {
        return;
    }
    constexpr int kReplies = 10;
    // Released replies leave their blocks warm for the next ones, so only the first
    // measurement of a process sees the memory that holding them takes.
    static bool measured = false;
    if (measured) {
        state.SkipWithError("measured once per process");
        return;
    }
    measured = true;
    // One decode first, so that the parser's buffers are not counted as held memory.
    (void)decodeAsClient(input.bytes);
    ::malloc_trim(0);
    for (auto _ : state) {
        const std::size_t residentBefore = riri::test::residentBytes();
        const std::size_t heapBefore = ::mallinfo2().uordblks;
        std::vector<std::optional<riri::BackendResponse>> held;
        for (int i = 0; i < kReplies; ++i) {
            held.push_back(decodeAsClient(input.bytes));
        }
        const std::size_t residentAfter = riri::test::residentBytes();
        const std::size_t heapAfter = ::mallinfo2().uordblks;
        const double events = static_cast<double>(input.events) * kReplies;
        state.counters["resident_bytes_per_event"] =
            (static_cast<double>(residentAfter) - static_cast<double>(residentBefore)) / events;
        state.counters["heap_bytes_per_event"] =
            (static_cast<double>(heapAfter) - static_cast<double>(heapBefore)) / events;
        state.counters["json_bytes_per_event"] =
            static_cast<double>(input.bytes.size()) / static_cast<double>(input.events);
        state.counters["record_size"] = static_cast<double>(sizeof(riri::INGVEvent));
    }
}
BENCHMARK(BM_HeldEventMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// Memory of one held reply, as the world list holds one: for each feed size a child process
// is forked (no earlier reply's buffers in it), its heap shrunk (malloc_trim), then the reply
// is decoded on a new thread as the client does and held, its JSON released; the figure is
// the growth of the child's anonymous resident memory (RssAnon: heap, mapped blocks, stacks,
// the parser pool's kept buffers) per event, beside the limit (500 bytes) and the feed's own
// JSON. The child also faults in the pages of program and library code that the decode runs
// (a forked child maps file pages anew): they are not memory that the reply holds, and are
// shared with every process running that code, so they count apart, as
// `code_bytes_per_event` (the whole growth of /proc/self/statm is `all_bytes_per_event`). Run
// it apart from the other benchmarks of this file (--benchmark_filter=OneHeldReply;
// BM_DecodeGoal does so), so that the parent holds no warm parser to pass on.
void BM_OneHeldReplyMemory(benchmark::State& state) {
    Feed& input = feed(static_cast<std::size_t>(state.range(0)));
    if (!ready(state, input)) {
        return;
    }
    constexpr double kLimitBytesPerEvent = 500;
    // Per event: anonymous growth, then the whole resident growth.
    std::array<double, 2> perEvent{-1, -1};
    for (auto _ : state) {
        int ends[2];
        if (::pipe(ends) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(ends[0]);
            ::malloc_trim(0);
            std::array<double, 2> measured{-1, -1};
            std::optional<riri::BackendResponse> held;
            const std::size_t anonymousBefore = riri::test::anonymousResidentBytes();
            const std::size_t before = riri::test::residentBytes();
            std::thread([&] { held = decodeAsClient(input.bytes); }).join();
            const std::size_t anonymousAfter = riri::test::anonymousResidentBytes();
            const std::size_t after = riri::test::residentBytes();
            if (complete(held, input)) {
                const auto events = static_cast<double>(input.events);
                measured[0] =
                    (static_cast<double>(anonymousAfter) - static_cast<double>(anonymousBefore)) /
                    events;
                measured[1] = (static_cast<double>(after) - static_cast<double>(before)) / events;
            }
            const bool sent = ::write(ends[1], measured.data(), sizeof measured) == sizeof measured;
            ::_exit(sent ? 0 : 1);
        }
        ::close(ends[1]);
        if (child < 0 || ::read(ends[0], perEvent.data(), sizeof perEvent) != sizeof perEvent) {
            perEvent = {-1, -1};
        }
        ::close(ends[0]);
        if (child > 0) {
            ::waitpid(child, nullptr, 0);
        }
    }
    if (perEvent[0] < 0) {
        state.SkipWithError("the child did not decode the feed");
        return;
    }
    state.counters["events"] = static_cast<double>(input.events);
    state.counters["resident_bytes_per_event"] = perEvent[0];
    state.counters["all_bytes_per_event"] = perEvent[1];
    state.counters["code_bytes_per_event"] = perEvent[1] - perEvent[0];
    state.counters["limit_bytes_per_event"] = kLimitBytesPerEvent;
    state.counters["json_bytes_per_event"] =
        static_cast<double>(input.bytes.size()) / static_cast<double>(input.events);
}
BENCHMARK(BM_OneHeldReplyMemory)
    ->Arg(10000)
    ->Arg(50000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

/// What BM_OneHeldReplyMemory measured of one held reply: bytes per event.
struct HeldReply {
    double anonymous = -1;  ///< anonymous resident growth: what the reply holds
    double all = -1;        ///< the whole resident growth, code pages included
};

/// BM_OneHeldReplyMemory for `events` in a process of its own, started from this program, so
/// that nothing this process has warmed is counted out; negative figures on failure.
HeldReply heldReplyBytesPerEventApart(std::size_t events) {
    std::array<char, 4096> self{};
    const ssize_t length = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
    if (length <= 0) {
        return {};
    }
    const std::string command = "'" + std::string(self.data(), static_cast<std::size_t>(length)) +
                                "' --benchmark_filter='^BM_OneHeldReplyMemory/" +
                                std::to_string(events) + "/' --benchmark_format=json 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return {};
    }
    std::string output;
    std::array<char, 4096> chunk{};
    while (const std::size_t read = std::fread(chunk.data(), 1, chunk.size(), pipe)) {
        output.append(chunk.data(), read);
    }
    if (::pclose(pipe) != 0) {
        return {};
    }
    const auto report = nlohmann::json::parse(output, nullptr, false);
    if (report.is_discarded() || !report.contains("benchmarks") || report["benchmarks"].empty()) {
        return {};
    }
    const auto& figures = report["benchmarks"][0];
    return {figures.value("resident_bytes_per_event", -1.0),
            figures.value("all_bytes_per_event", -1.0)};
}

// The goal in one run, per feed size: the client's decode against the bare parse (timed in
// turns, as BM_DecodeAgainstParse) beside the resident memory of one held reply (as
// BM_OneHeldReplyMemory, in a fresh process), each beside its limit.
void BM_DecodeGoal(benchmark::State& state) {
    Feed& input = feed(static_cast<std::size_t>(state.range(0)));
    if (!ready(state, input)) {
        return;
    }
    constexpr double kLimitRatio = 2.2;
    constexpr double kLimitBytesPerEvent = 500;
    const HeldReply held = heldReplyBytesPerEventApart(input.events);
    if (held.anonymous < 0) {
        state.SkipWithError("the held reply was not measured");
        return;
    }
    Turns turns;
    if (!timeInTurns(state, input, decodeAsClient, turns)) {
        return;
    }
    reportTurns(state, input, turns);
    state.counters["limit_ratio"] = kLimitRatio;
    state.counters["resident_bytes_per_event"] = held.anonymous;
    state.counters["all_bytes_per_event"] = held.all;
    state.counters["limit_bytes_per_event"] = kLimitBytesPerEvent;
    state.counters["goal_met"] =
        turns.ratio() <= kLimitRatio && held.anonymous <= kLimitBytesPerEvent ? 1.0 : 0.0;
}
BENCHMARK(BM_DecodeGoal)->Arg(10000)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
