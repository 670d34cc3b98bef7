// A refresh of the world store from a 4,000-event feed served by the backend stand-in over
// loopback, up to the delivery of the end notification on the main queue; against the same
// download and decode through the backend client alone.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <future>
#include <string>

#include "app/riridodori_singleton.hpp"
#include "bench/catalogue_backend.hpp"
#include "model/constants.hpp"
#include "platform/core/main_queue.hpp"
#include "tools/backend-sim/backend_simulator.hpp"

namespace {

constexpr std::size_t kFeedEvents = 4000;

/// The stand-in serving the real week of events three times over (5,154 events), with feeds
/// capped at 4,000 events.
struct Backend {
    riri::sim::BackendSimulator simulator;
    std::string error;

    Backend() {
        if (!riri::bench::serveSharedWeek(simulator, kFeedEvents, error)) {
            return;
        }
    }
};

Backend& backend() {
    static Backend instance;
    return instance;
}

void BM_WorldStoreRefresh(benchmark::State& state) {
    if (!backend().error.empty()) {
        state.SkipWithError(backend().error.c_str());
        return;
    }
    auto& mainQueue = platform::core::MainQueue::shared();
    // Adopting this thread lets runUntilIdle below deliver, on this thread, the work posted to the
    // main queue.
    mainQueue.adoptCurrentThread();
    auto store = riri::RiridodoriSingleton::create("world0.json", false, "any");
    bool ended = false;
    auto token = store->nc().addObserver(
        riri::LOADEND_NOTIFICATION, [&](const platform::core::Notification&) { ended = true; });
    std::size_t events = 0;
    for (auto _ : state) {
        // Reset every iteration so that a notification left from the previous refresh cannot pass
        // the check below.
        ended = false;
        std::promise<bool> done;
        store->refresh([&](std::optional<riri::ServiceError> error) { done.set_value(!error); });
        if (!done.get_future().get()) {
            state.SkipWithError("refresh failed");
            break;
        }
        // The completion can arrive before the end notification is delivered, so the main queue is
        // drained before `ended` is checked.
        mainQueue.runUntilIdle();
        if (!ended) {
            state.SkipWithError("no end notification");
            break;
        }
        events = store->events() ? store->events()->size() : 0;
    }
    state.counters["events"] = static_cast<double>(events);
    // Items are iterations times the last refresh's count: 10 iterations of 4,000 events give
    // 40,000.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(events));
}
BENCHMARK(BM_WorldStoreRefresh)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ServiceFeedAlone(benchmark::State& state) {
    if (!backend().error.empty()) {
        state.SkipWithError(backend().error.c_str());
        return;
    }
    auto& mainQueue = platform::core::MainQueue::shared();
    mainQueue.adoptCurrentThread();
    std::size_t events = 0;
    for (auto _ : state) {
        std::promise<std::size_t> done;
        // The service is created anew each iteration, so its setup counts in every measured fetch.
        auto service = riri::RiridodoriService::create(
            riri::RiridodoriConfiguration::fromBaseURL(std::nullopt, "world0.json"));
        service->fetchEvents([&](std::optional<riri::BackendResponse> response,
                                 std::optional<riri::ServiceError> error) {
            // Reports 0 when the fetch failed or carried no events.
            done.set_value(!error && response && response->events ? response->events->size() : 0);
        });
        events = done.get_future().get();
        mainQueue.runUntilIdle();
    }
    state.counters["events"] = static_cast<double>(events);
}
BENCHMARK(BM_ServiceFeedAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
