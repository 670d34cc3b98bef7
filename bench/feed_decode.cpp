// Feed decode against the physical limit: a bare simdjson DOM parse of the same bytes.
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "model/backend_response.hpp"
#include "platform/core/json_value.hpp"
#include "tools/catalogue/catalogue_converter.hpp"

namespace {

// Copies of the week of real events: 6 x 1718 = 10308 events, about the size of a busy feed.
constexpr unsigned kWeeks = 6;

struct Feed {
    std::string bytes;
    std::size_t events = 0;
    std::string error;
};

const Feed& feed() {
    static const Feed made = [] {
        Feed result;
        const char* override = std::getenv("RIRI_SHARED_DATA");
        const std::string folder = override != nullptr ? override : RIRI_SHARED_DATA;
        const std::string path = folder + "/catalogue/usgs_all_week_2013-08.geojson";
        const auto geojson = riri::catalogue::readFile(path);
        if (!geojson) {
            result.error = "cannot read " + path;
            return result;
        }
        riri::catalogue::ConvertOptions options;
        options.copies = kWeeks;
        auto converted = riri::catalogue::convertFeed(*geojson, options, &result.error);
        if (converted) {
            result.bytes = converted->list.dump();
            result.events = converted->listed;
        }
        return result;
    }();
    return made;
}

bool ready(benchmark::State& state) {
    if (feed().bytes.empty()) {
        state.SkipWithError(feed().error.c_str());
        return false;
    }
    return true;
}

void count(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(feed().bytes.size()));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(feed().events));
    state.counters["events"] = static_cast<double>(feed().events);
}

void BM_BareSimdjsonParse(benchmark::State& state) {
    if (!ready(state)) {
        return;
    }
    const simdjson::padded_string padded(feed().bytes);
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(padded).get(root)) {
            state.SkipWithError("simdjson refused the feed");
            return;
        }
        benchmark::DoNotOptimize(root);
    }
    count(state);
}
BENCHMARK(BM_BareSimdjsonParse)->Unit(benchmark::kMillisecond);

/// The reply as the backend client holds it at the end of a download: a buffer that keeps the
/// parser's padding spare (the client reserves it as the body arrives), so it is parsed in place.
const std::string& downloadBuffer() {
    static const std::string buffer = [] {
        std::string made;
        made.reserve(feed().bytes.size() + platform::core::JsonValue::kParsePadding);
        made = feed().bytes;
        return made;
    }();
    return buffer;
}

/// Bytes to records as the backend client does it (RiridodoriService: parseBuffer on its
/// download buffer, then fromList on the array).
std::optional<riri::BackendResponse> decodeAsClient(const std::string& buffer) {
    const auto array = platform::core::JsonValue::parseBuffer(buffer);
    if (!array || !array->isArray()) {
        return std::nullopt;
    }
    return riri::BackendResponse::fromList(array);
}

bool complete(const std::optional<riri::BackendResponse>& response) {
    return response && response->events && response->events->size() == feed().events;
}

// Everything the client does per feed, including the release of the previous reply (each
// iteration's reply is released before the next decode starts).
void BM_FullDecode(benchmark::State& state) {
    if (!ready(state)) {
        return;
    }
    const std::string& buffer = downloadBuffer();
    if (buffer.capacity() - buffer.size() < platform::core::JsonValue::kParsePadding) {
        state.SkipWithError("the buffer lacks the parser's padding");
        return;
    }
    for (auto _ : state) {
        auto response = decodeAsClient(buffer);
        if (!complete(response)) {
            state.SkipWithError("the feed did not decode into every event");
            return;
        }
        benchmark::DoNotOptimize(response);
    }
    count(state);
}
BENCHMARK(BM_FullDecode)->Unit(benchmark::kMillisecond);

// The same from bytes without spare room (BackendResponse::fromData): one copy of the feed more.
void BM_FullDecodeFromBytes(benchmark::State& state) {
    if (!ready(state)) {
        return;
    }
    for (auto _ : state) {
        auto response = riri::BackendResponse::fromData(feed().bytes);
        if (!complete(response)) {
            state.SkipWithError("the feed did not decode into every event");
            return;
        }
        benchmark::DoNotOptimize(response);
    }
    count(state);
}
BENCHMARK(BM_FullDecodeFromBytes)->Unit(benchmark::kMillisecond);

// The decode alone: the previous reply is released outside the timed part.
void BM_FullDecodeWithoutRelease(benchmark::State& state) {
    if (!ready(state)) {
        return;
    }
    const std::string& buffer = downloadBuffer();
    std::optional<riri::BackendResponse> previous;
    for (auto _ : state) {
        auto response = decodeAsClient(buffer);
        benchmark::DoNotOptimize(response);
        state.PauseTiming();
        previous = std::move(response);
        previous.reset();
        state.ResumeTiming();
    }
    count(state);
}
BENCHMARK(BM_FullDecodeWithoutRelease)->Unit(benchmark::kMillisecond);

// The records alone, from an already parsed document: where the decode spends beyond parsing.
void BM_RecordsFromParsedList(benchmark::State& state) {
    if (!ready(state)) {
        return;
    }
    const auto document = platform::core::JsonValue::parse(feed().bytes);
    for (auto _ : state) {
        auto response = riri::BackendResponse::fromList(document);
        benchmark::DoNotOptimize(response);
    }
    count(state);
}
BENCHMARK(BM_RecordsFromParsedList)->Unit(benchmark::kMillisecond);

}  // namespace
