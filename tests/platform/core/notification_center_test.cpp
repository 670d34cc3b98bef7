/*
 * Tests NotificationCenter, which maps a name to observers registered with addObserver and calls
 * them synchronously from post, on the posting thread, in registration order. Each registration
 * returns an ObservationToken; resetting, reassigning or destroying the token removes the
 * observer, and destruction waits for a call in progress on another thread. The tests cover typed
 * objects and user info on a Notification, the recorder helper, registrations changed from inside
 * a delivery, and tokens that move or outlive their centre.
 */
#include "platform/core/notification_center.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/support/notification_recorder.hpp"

using platform::core::Notification;
using platform::core::NotificationCenter;
using platform::core::ObservationToken;

namespace {

TEST(NotificationCenter, DeliversInRegistrationOrderOnThePostingThread) {
    NotificationCenter center;
    std::vector<std::string> log;
    std::thread::id deliveredOn;
    auto first = center.addObserver("LOADSTART", [&](const Notification& n) {
        log.push_back("first:" + n.name);
        deliveredOn = std::this_thread::get_id();
    });
    auto other =
        center.addObserver("LOADEND", [&](const Notification&) { log.push_back("other"); });
    auto second = center.addObserver("LOADSTART", [&](const Notification& n) {
        // objectAs<float> gives a value only for the exact stored type, here 0.5f, which to_string
        // prints as 0.500000.
        log.push_back("second:" + std::to_string(*n.objectAs<float>()));
        EXPECT_FALSE(n.objectAs<double>()) << "the object keeps its exact type";
        EXPECT_EQ(std::any_cast<bool>(n.userInfo.at("flag")), true);
    });
    EXPECT_EQ(center.observerCount("LOADSTART"), 2u);

    // Posting from another thread shows that observers run on the poster's thread.
    std::thread poster([&] { center.post("LOADSTART", 0.5f, {{"flag", true}}); });
    const auto posterId = poster.get_id();
    poster.join();
    EXPECT_EQ(log, (std::vector<std::string>{"first:LOADSTART", "second:0.500000"}));
    EXPECT_EQ(deliveredOn, posterId);

    // A name with no observers is a no-op.
    center.post("NOBODY");
    EXPECT_EQ(log.size(), 2u);
}

TEST(NotificationCenter, RecorderKeepsNamesAndObjectsInOrder) {
    NotificationCenter center;
    // The recorder observes only A and B, so C is ignored and three records remain.
    riri::testing::NotificationRecorder recorder({"A", "B"}, center);
    center.post("A", 1);
    center.post("C", 2);
    center.post("B", std::string("text"));
    center.post("A");
    EXPECT_EQ(recorder.names(), (std::vector<std::string>{"A", "B", "A"}));
    EXPECT_EQ(recorder.count("A"), 2u);
    const auto records = recorder.records();
    EXPECT_EQ(records[0].objectAs<int>(), 1);
    EXPECT_EQ(records[1].objectAs<std::string>(), "text");
    // A post without an object leaves the record's object empty.
    EXPECT_FALSE(records[2].object.has_value());
}

TEST(NotificationCenter, ObserversMayChangeTheCentreDuringDelivery) {
    NotificationCenter center;
    std::vector<std::string> log;
    ObservationToken self;
    ObservationToken later;
    ObservationToken added;
    auto poster = center.addObserver("N", [&](const Notification&) {
        log.push_back("poster");
        center.post("NESTED");
    });
    auto nested =
        center.addObserver("NESTED", [&](const Notification&) { log.push_back("nested"); });
    self = center.addObserver("N", [&](const Notification&) {
        log.push_back("self");
        self.reset();   // removes itself
        later.reset();  // and one that comes later in this very delivery
        added = center.addObserver("N", [&](const Notification&) { log.push_back("added"); });
    });
    later = center.addObserver("N", [&](const Notification&) { log.push_back("later"); });

    // During this post, poster's nested post is delivered at once, before self runs; self then
    // removes itself and later, so later is skipped within the same delivery, and the observer
    // added mid-delivery waits for the next post.
    center.post("N");
    EXPECT_EQ(log, (std::vector<std::string>{"poster", "nested", "self"}));
    log.clear();
    center.post("N");
    // The second post reaches poster and added, with self and later gone, which leaves two
    // observers.
    EXPECT_EQ(log, (std::vector<std::string>{"poster", "nested", "added"}));
    EXPECT_EQ(center.observerCount("N"), 2u);
}

TEST(NotificationCenter, AnObserverDroppingItsOwnTokenIsReleasedAfterItsCall) {
    NotificationCenter center;
    auto captured = std::make_shared<int>(42);
    std::weak_ptr<int> watch = captured;
    int valueSeenAfterReset = 0;
    ObservationToken token;
    token = center.addObserver("N", [&, captured](const Notification&) {
        // The observer holds the last copy of captured; resetting its own token mid-call
        // unregisters it, but the function is destroyed only after it returns, which is when watch
        // expires.
        token.reset();
        valueSeenAfterReset = *captured;  // still safe: the function lives until it returns
    });
    captured.reset();
    center.post("N");
    EXPECT_EQ(valueSeenAfterReset, 42);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(center.observerCount("N"), 0u);
}

TEST(NotificationCenter, TokenDestructionWaitsForADeliveryOnAnotherThread) {
    NotificationCenter center;
    std::promise<void> entered;
    std::promise<void> release;
    std::mutex logMutex;
    std::vector<std::string> log;
    auto append = [&](std::string entry) {
        std::lock_guard lock(logMutex);
        log.push_back(std::move(entry));
    };
    auto token = std::make_unique<ObservationToken>(
        center.addObserver("N", [&, go = release.get_future().share()](const Notification&) {
            entered.set_value();
            go.wait();
            append("observer returned");
        }));

    // The poster blocks inside the observer until release is set, so the token is destroyed while
    // a delivery is in progress.
    std::thread poster([&] { center.post("N"); });
    entered.get_future().wait();
    std::thread destroyer([&] {
        token.reset();
        append("token gone");
    });
    // Once the observer is unregistered the destroyer is inside the token's destructor;
    // only then let the observer finish.
    while (center.observerCount("N") != 0) {
        std::this_thread::yield();
    }
    release.set_value();
    destroyer.join();
    poster.join();
    // The destructor returned only after the observer did, which fixes the order of the two
    // entries.
    EXPECT_EQ(log, (std::vector<std::string>{"observer returned", "token gone"}));
}

TEST(NotificationCenter, NoObserverIsCalledAfterItsTokenIsGone) {
    // Posters on several threads race with tokens being dropped; an observer that runs
    // after its token's destruction returned would see its `alive` flag cleared.
    NotificationCenter center;
    constexpr int kObservers = 64;
    struct Watched {
        std::atomic<bool> alive{true};
        ObservationToken token;
    };
    // The vector is sized once and never grows, so the references to entries that observers
    // capture stay valid.
    std::vector<Watched> watched(kObservers);
    std::atomic<int> lateCalls = 0;
    for (auto& entry : watched) {
        entry.token = center.addObserver("N", [&lateCalls, &entry](const Notification&) {
            if (!entry.alive.load()) {
                ++lateCalls;
            }
        });
    }
    std::atomic<bool> stop = false;
    std::vector<std::thread> posters;
    for (int i = 0; i < 3; ++i) {
        posters.emplace_back([&] {
            while (!stop.load()) {
                center.post("N");
            }
        });
    }
    for (auto& entry : watched) {
        // alive is cleared only after reset has returned, so any call that sees it cleared ran
        // after its token was gone; lateCalls counts such calls.
        entry.token.reset();
        entry.alive = false;
    }
    stop = true;
    for (auto& poster : posters) {
        poster.join();
    }
    EXPECT_EQ(lateCalls, 0);
    EXPECT_EQ(center.observerCount("N"), 0u);
}

TEST(NotificationCenter, TokensMoveAndMayOutliveTheirCentre) {
    int calls = 0;
    ObservationToken kept;
    {
        NotificationCenter center;
        ObservationToken first = center.addObserver("N", [&](const Notification&) { ++calls; });
        kept = std::move(first);
        // After the move the observer still fires once per post: calls goes to 1 here, then to 1 +
        // 1 + 10 = 12 once the replacement is added.
        center.post("N");
        EXPECT_EQ(calls, 1);
        ObservationToken replaced = center.addObserver("M", [&](const Notification&) { ++calls; });
        // Assigning a new token drops the M observer; the new N observer adds 10 per post.
        replaced = center.addObserver("N", [&](const Notification&) { calls += 10; });
        EXPECT_EQ(center.observerCount("M"), 0u) << "assignment drops the previous observer";
        center.post("N");
        EXPECT_EQ(calls, 12);
        // A null function registers nothing and gives an empty token.
        EXPECT_FALSE(center.addObserver("N", nullptr));
    }
    // kept is still true after its centre is gone and can still be reset, after which it is false.
    EXPECT_TRUE(kept);
    kept.reset();
    EXPECT_FALSE(kept);
}

}  // namespace
