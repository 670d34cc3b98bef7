/*
 * Checks that TileFetches, built with a limit of one, lets one fetch per host run while later
 * fetches to that host wait, and that a waiter cancelled before its turn never calls its
 * completion. Both loopback servers hold every reply behind one shared gate. Because nothing can
 * finish while the gate is shut, the in-flight and waiting counts can be read first. Opening the
 * gate then lets each queued fetch run in turn.
 */
#include "platform/map/tile_fetches.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <vector>

#include "platform/core/url_session.hpp"
#include "tests/support/loopback_server.hpp"

namespace platform::map {
namespace {

using riri::testing::Gate;
using riri::testing::LoopbackServer;
using riri::testing::ScriptedResponse;

TEST(TileFetchesTest, EachHostHasItsOwnPlacesAndACancelledWaiterNeverRuns) {
    // The limit of 1 applies per host, so the first host has one fetch in flight and two waiting,
    // while the second host has its one in flight and none waiting.
    TileFetches fetches(1);
    auto session = std::make_shared<core::URLSession>();
    auto gate = std::make_shared<Gate>();
    LoopbackServer first;
    LoopbackServer second;
    for (LoopbackServer* server : {&first, &second}) {
        auto reply = ScriptedResponse::text(200, "tile", "image/png");
        // Every reply waits on the same gate, so no fetch can finish before the counts are
        // checked.
        reply.holdUntil = gate;
        server->route("GET", "/tile", reply);
    }
    std::atomic<int> cancelledRuns{0};
    std::vector<std::future<std::optional<std::string>>> bodies;
    auto fetch = [&](const LoopbackServer& server) {
        // Each completion fulfils its own promise, and bodies keeps the futures in the order the
        // fetches were made.
        auto done = std::make_shared<std::promise<std::optional<std::string>>>();
        bodies.push_back(done->get_future());
        return fetches.fetch(session, core::URLRequest(server.url("/tile")),
                             [done](std::optional<std::string> data, auto, auto) {
                                 done->set_value(std::move(data));
                             });
    };
    fetch(first);
    fetch(second);
    fetch(first);
    auto cancelled = fetches.fetch(session, core::URLRequest(first.url("/tile")),
                                   [&](auto, auto, auto) { ++cancelledRuns; });

    // One in flight to each host, though the first host has more waiting.
    ASSERT_TRUE(first.waitForRequests(1));
    ASSERT_TRUE(second.waitForRequests(1));
    EXPECT_EQ(fetches.inFlight(first.url("/")), 1u);
    EXPECT_EQ(fetches.waiting(first.url("/")), 2u);
    EXPECT_EQ(fetches.waiting(second.url("/")), 0u);
    // Cancelling the last waiter drops the first host's queue from 2 to 1 before any reply is let
    // through.
    cancelled->cancel();
    EXPECT_EQ(fetches.waiting(first.url("/")), 1u);

    gate->open();
    for (auto& body : bodies) {
        // A guard, so that a fetch that never ends fails the test instead of hanging it.
        ASSERT_EQ(body.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        EXPECT_EQ(body.get(), "tile");
    }
    // The first host saw only its two live fetches; the cancelled one never reached it.
    EXPECT_EQ(first.requests().size(), 2u);
    EXPECT_EQ(fetches.mostInFlight(first.url("/")), 1u);
    EXPECT_EQ(cancelledRuns.load(), 0);
}

}  // namespace
}  // namespace platform::map
