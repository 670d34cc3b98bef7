#pragma once

// The backend stand-in serving the real week of events, for the benchmarks that go through
// the stores.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <string>

#include "bench/shared_catalogue.hpp"
#include "model/constants.hpp"
#include "tools/backend-sim/backend_simulator.hpp"

namespace riri::bench {

/// Points both backend hosts at a stand-in listening on `port` of the loopback.
inline void pointBackendAt(int port) {
    const std::string host = "127.0.0.1:" + std::to_string(port);
    ::setenv("RIRIDODORI_CDN_HOST", host.c_str(), 1);
    ::setenv("RIRIDODORI_PRODUCT_HOST", host.c_str(), 1);
    resetBackendRootsForTesting();
}

/// Starts `simulator` on a free loopback port with the shared week `copies` times over (a
/// week apart), its newest event a minute old and feeds capped at `maxEvents`, and points
/// both backend hosts at it. False, with the reason in `error`, when the catalogue or the
/// server fails.
inline bool serveSharedWeek(sim::BackendSimulator& simulator, std::size_t maxEvents,
                            std::string& error, unsigned copies = 3) {
    const auto text = sharedCatalogueText(copies, error);
    auto catalogue = text ? sim::EventCatalogue::fromCompactJson(*text) : std::nullopt;
    if (!catalogue) {
        error = "catalogue not converted: " + error;
        return false;
    }
    catalogue->shiftNewestTo(simulator.now() - 60);
    simulator.setCatalogue(std::move(*catalogue));
    sim::FeedSettings settings;
    // Every copy within the feeds' reach.
    settings.window = std::max(30.0, 7.0 * copies + 1) * 86400.0;
    settings.maxEvents = maxEvents;
    settings.minMagnitude = 0.0f;
    simulator.setFeedSettings(settings);
    if (!simulator.start(0, "127.0.0.1", &error)) {
        return false;
    }
    pointBackendAt(simulator.port());
    return true;
}

}  // namespace riri::bench
