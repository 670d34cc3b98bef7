// Reply header fields: the header set of a reply with N distinct fields built by the session's
// HTTPHeaders (indexed by name) against the same set built by scanning every field for each
// addition, as it was once done; and whole replies with N fields over loopback, where the
// session refuses a reply of more than its bound of header lines at once.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/http_headers.hpp"
#include "platform/core/url_session.hpp"
#include "tests/support/raw_http_server.hpp"

namespace {

namespace core = platform::core;

std::vector<std::pair<std::string, std::string>> distinctFields(std::int64_t count) {
    std::vector<std::pair<std::string, std::string>> fields;
    for (std::int64_t i = 0; i < count; ++i) {
        fields.emplace_back("X-Field-" + std::to_string(i), "v" + std::to_string(i));
    }
    return fields;
}

void BM_HeadersIndexed(benchmark::State& state) {
    const auto fields = distinctFields(state.range(0));
    for (auto _ : state) {
        core::HTTPHeaders headers;
        for (const auto& [name, value] : fields) {
            headers.add(name, value);
        }
        benchmark::DoNotOptimize(headers.size());
    }
}
BENCHMARK(BM_HeadersIndexed)->Arg(2500)->Arg(10000)->Arg(23000)->Unit(benchmark::kMillisecond);

/// The reference: every addition compares the name with every field so far.
void BM_HeadersScanning(benchmark::State& state) {
    const auto fields = distinctFields(state.range(0));
    for (auto _ : state) {
        std::vector<std::pair<std::string, std::string>> headers;
        for (const auto& [name, value] : fields) {
            bool combined = false;
            for (auto& field : headers) {
                if (core::HTTPHeaders::namesEqual(field.first, name)) {
                    field.second += ", " + value;
                    combined = true;
                    break;
                }
            }
            if (!combined) {
                headers.emplace_back(name, value);
            }
        }
        benchmark::DoNotOptimize(headers.size());
    }
}
BENCHMARK(BM_HeadersScanning)->Arg(2500)->Arg(10000)->Arg(23000)->Unit(benchmark::kMillisecond);

/// A reply with N fields, from the request to the completion (an error past the bound).
void BM_ReplyWithFields(benchmark::State& state) {
    std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n";
    for (const auto& [name, value] : distinctFields(state.range(0))) {
        reply += name + ": " + value + "\r\n";
    }
    reply += "\r\nok";
    riri::testing::RawHTTPServer server([&](const std::string&) { return reply; });
    core::URLSession session;
    long failures = 0;
    for (auto _ : state) {
        std::promise<bool> done;
        session
            .dataTask(core::URLRequest(server.url("/")),
                      [&](std::optional<std::string>, std::optional<core::URLResponse>,
                          std::optional<core::Error> error) { done.set_value(error.has_value()); })
            ->resume();
        failures += done.get_future().get() ? 1 : 0;
    }
    state.counters["failed"] =
        benchmark::Counter(static_cast<double>(failures), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ReplyWithFields)
    ->Arg(900)
    ->Arg(2500)
    ->Arg(10000)
    ->Arg(23000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
