/*
 * Tests the event store: which request a refresh sends (a feed file by GET, or a search by POST
 * built from the set criteria), and the notices and completions it delivers. They also cover how
 * overlapping refreshes and searches chosen mid-fetch settle, list reuse and export, and the
 * resources shared by every store. Most tests point the backend hosts at a BackendSimulator
 * started lazily by simulator(); the overlap test uses a LoopbackServer whose replies wait on
 * gates, so the test decides which reply arrives first. startRefresh turns a completion into a
 * future that finished() waits on with a 20-second guard, and notices reach recorders only when
 * runUntilIdle() drains the main queue. TearDown forgets the hosts and the shared resources, so
 * each test parses and builds them afresh.
 */
#include "app/riridodori_singleton.hpp"

#include "app/kml_export.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "app/wms_tile_overlay.hpp"
#include "model/constants.hpp"
#include "platform/components/kml_parser.hpp"
#include "platform/core/atomic_file.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/map/polyline.hpp"
#include "tests/app/app_test_environment.hpp"
#include "tests/support/backend_hosts.hpp"
#include "tests/support/loopback_server.hpp"
#include "tests/support/notification_recorder.hpp"
#include "tools/backend-sim/backend_simulator.hpp"

namespace riri {
namespace {

namespace core = platform::core;
using Store = RiridodoriSingleton;
using testing::Gate;
using testing::LoopbackServer;
using testing::NotificationRecorder;
using testing::ScriptedResponse;

using Outcome = std::optional<ServiceError>;

/// Starts a refresh; the future gets what its completion received.
std::future<Outcome> startRefresh(const std::shared_ptr<Store>& store, bool tsunamis = false) {
    // The promise sits in a shared_ptr because the completion is copied into the store. A second
    // call of one completion would make set_value throw, so each refresh must complete exactly
    // once.
    auto promise = std::make_shared<std::promise<Outcome>>();
    auto future = promise->get_future();
    auto completion = [promise](Outcome error) { promise->set_value(std::move(error)); };
    if (tsunamis) {
        store->refreshTsunamis(completion);
    } else {
        store->refresh(completion);
    }
    return future;
}

Outcome finished(std::future<Outcome>& future) {
    // A guard so that a refresh that never ends fails the test instead of hanging it.
    if (future.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "refresh never completed";
        // On timeout the guard returns an error, so callers expecting success fail too, and get()
        // is never called on a future that would block.
        return ServiceError(RiridodoriServiceError::processingError);
    }
    return future.get();
}

/// Polls `condition` until it holds; a guard fails the test instead of hanging it.
bool waitUntilTrue(const std::function<bool()>& condition) {
    // The deadline uses steady_clock rather than the store's clock, which tests set and advance
    // freely.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Builds a JSON array with one object per event, all alike except the id and the country code,
// followed by a {"total":n} object. For example, feed({{"old","IT"}}) gives
// [{..."e_id":"old",...,"cc":"IT"},{"total":1}]. The comma after each event is always followed by
// the total, so the array stays valid.
std::string feed(std::initializer_list<std::pair<const char*, const char*>> events) {
    std::string body = "[";
    for (const auto& [id, country] : events) {
        body += R"({"e_id":")" + std::string(id) +
                R"(","agency":"ingv","p":"Place","lat":42.1,"lon":13.2,"ma":3.1,)"
                R"("ot_epoch":1699990000,"cc":")" +
                country + "\"},";
    }
    return body + R"({"total":)" + std::to_string(events.size()) + "}]";
}

// Returns the ids in list order, or an empty vector when the store keeps no list.
std::vector<std::string> ids(const std::shared_ptr<Store>& store) {
    std::vector<std::string> result;
    if (auto list = store->events()) {
        for (const auto& event : *list) {
            result.push_back(event->eventID);
        }
    }
    return result;
}

/// The environment of the app tests with the backend hosts pointed at a loopback server.
class StoreTest : public testing::AppTest {
  protected:
    void TearDown() override {
        // Hosts are forgotten and shared resources reset before the base tear-down, so the next
        // test neither reaches this test's port nor reuses its parser or overlay.
        testing::forgetBackendHosts();
        Store::resetSharedResourcesForTesting();
        AppTest::TearDown();
    }

    /// The backend stand-in with its built-in catalogue.
    sim::BackendSimulator& simulator() {
        if (!simulator_) {
            simulator_ = std::make_unique<sim::BackendSimulator>();
            std::string error;
            // Port 0 lets the system choose a free port, which port() then reports to the host
            // setup. This is an EXPECT because the function must still return a reference.
            EXPECT_TRUE(simulator_->start(0, "127.0.0.1", &error)) << error;
            testing::useBackendHostsAt(simulator_->port());
        }
        return *simulator_;
    }

    // The simulator lives as long as the test fixture.
    std::unique_ptr<sim::BackendSimulator> simulator_;
};

// Each case makes a fresh store from its datafile, applies its criteria, refreshes once and checks
// the single request. Feeds are GET "/<datafile>", with "-ext" added in extended mode. Searches
// POST under /quakeapi/v3/ with magnitude, time range and criteria in the path. Without dates the
// range is 1356994800,1700000000 with limit 4000; with dates it becomes the interval's whole
// seconds with limit 8000. The radius 50000 appears as 50, and the map search's 4.5 replaces the
// magnitude.
TEST_F(StoreTest, RefreshAsksForTheFeedOrTheSearchOfItsCriteria) {
    struct Case {
        const char* name;
        bool tsunamiStore;
        const char* datafile;
        std::function<void(Store&)> setUp;
        bool refreshTsunamis;
        const char* method;
        const char* path;
        const char* limit;  // nullptr: a feed, no body
    };
    // The start's .9 shows that seconds are truncated in the paths: 1699000000.9 becomes
    // 1699000000.
    const core::DateInterval week{core::Date{1699000000.9}, core::Date{1699900000.0}};
    const platform::location::CircularRegion rome{{41.9, 12.5}, 50000};
    const std::vector<Case> cases{
        {"feed", false, "world.json", [](Store&) {}, false, "GET", "/world.json", nullptr},
        {"extended feed", false, "world.json", [](Store& s) { s.setExtendedMode(true); }, false,
         "GET", "/world-ext.json", nullptr},
        {"feed with minor events", false, "world0.json", [](Store&) {}, false, "GET",
         "/world0.json", nullptr},
        {"tsunami feed", true, "tsunami.json", [](Store& s) { s.setExtendedMode(true); }, false,
         "GET", "/tsunami.json", nullptr},
        {"tsunami refresh ignores criteria", true, "tsunami.json",
         [&](Store& s) { s.setSearch_byTerritoryCode("IT"); }, true, "GET", "/tsunami.json",
         nullptr},
        {"region", false, "world.json", [&](Store& s) { s.setSearch_byCircularRegion(rome); },
         false, "POST", "/quakeapi/v3/eventsByRadius/2.0/1356994800,1700000000/50/41.9,12.5",
         "4000"},
        {"dates", false, "world.json", [&](Store& s) { s.setSearch_byDate(week); }, false, "POST",
         "/quakeapi/v3/eventsOlderThan/2.0/1699000000/1699900000/8000/any", "8000"},
        {"dates and region", false, "world.json",
         [&](Store& s) {
             s.setSearch_byDate(week);
             s.setSearch_byCircularRegion(rome);
         },
         false, "POST", "/quakeapi/v3/eventsByRadius/2.0/1699000000,1699900000/50/41.9,12.5",
         "8000"},
        {"territory", false, "world.json", [](Store& s) { s.setSearch_byTerritoryCode("IT"); },
         false, "POST", "/quakeapi/v3/eventsByTerritory/2.0/1356994800,1700000000/IT", "4000"},
        {"agency", false, "world.json", [](Store& s) { s.setSearch_byAgency("emsc"); }, false,
         "POST", "/quakeapi/v3/eventsByAgency/2.0/1356994800,1700000000/emsc", "4000"},
        {"map area", false, "world.json",
         [](Store& s) {
             s.setSearch_byMapBounds(MapBoundsSearch{{46, 6}, {36, 19}, 4.5f});
         },
         false, "POST", "/quakeapi/v3/eventsByBounds/4.5/1356994800,1700000000/46.0,6.0/36.0,19.0",
         "4000"},
    };
    auto& backend = simulator();
    for (const Case& c : cases) {
        backend.clearRequests();
        // The third argument is the scope; "any" is what ends the dates path.
        auto store = Store::create(c.datafile, c.tsunamiStore, "any");
        c.setUp(*store);
        auto done = startRefresh(store, c.refreshTsunamis);
        EXPECT_FALSE(finished(done)) << c.name;

        const auto requests = backend.requests();
        ASSERT_EQ(requests.size(), 1u) << c.name;
        EXPECT_EQ(requests[0].method, c.method) << c.name;
        EXPECT_EQ(requests[0].path, c.path) << c.name;
        // Feeds carry no body, so only searches are checked for a limit.
        if (c.limit != nullptr) {
            EXPECT_EQ(requests[0].parameters.at("limit"), c.limit) << c.name;
        }
        // The stamp equals the test clock's now, which stays fixed throughout each case.
        EXPECT_EQ(store->lastRefresh(), core::now()) << c.name;
        // A tsunami store, or a tsunami refresh, fills only the tsunami list; every other case
        // fills only the events list.
        const bool tsunamiList = c.tsunamiStore || c.refreshTsunamis;
        EXPECT_TRUE(tsunamiList ? store->tsunamis() != nullptr : store->events() != nullptr)
            << c.name;
        EXPECT_FALSE(tsunamiList ? store->events() != nullptr : store->tsunamis() != nullptr)
            << c.name;
        // The tsunami refresh leaves the description of the last refresh as it was.
        EXPECT_EQ(store->config().has_value(), !c.refreshTsunamis) << c.name;
        if (store->config() && c.limit != nullptr) {
            // The recorded description carries the request's limit as maxResults and the base URL
            // of the hosts in use.
            EXPECT_EQ(std::to_string(store->config()->maxResults), c.limit) << c.name;
            EXPECT_EQ(store->config()->baseURL.absoluteString(), backendBaseURL()) << c.name;
        }
    }
}

TEST_F(StoreTest, NotificationsComeInOrderOnTheMainQueue) {
    auto& backend = simulator();
    auto store = Store::create("world.json", false, "any");
    NotificationRecorder recorder(
        {LOADSTART_NOTIFICATION, LOADPROGRESS_NOTIFICATION, LOADEND_NOTIFICATION});
    bool listSeenAtEnd = false;
    // The end observer records whether the list was already stored and refreshing had already
    // stopped when the end notice arrived.
    auto endObserver = store->nc().addObserver(LOADEND_NOTIFICATION, [&](const auto&) {
        listSeenAtEnd = store->events() != nullptr && !store->isRefreshing();
    });

    bool listSeenByCompletion = false;
    bool handingOverAtCompletion = false;
    std::size_t pendingAtCompletion = 0;
    std::promise<void> done;
    // The flag is false before the refresh, true inside the completion, and false again shortly
    // after the completion returns.
    EXPECT_FALSE(Store::isAnyStoreHandingOverAReply());
    store->refresh([&](Outcome error) {
        EXPECT_FALSE(error);
        listSeenByCompletion = store->events() != nullptr;
        handingOverAtCompletion = Store::isAnyStoreHandingOverAReply();
        pendingAtCompletion = core::MainQueue::shared().pendingCount();
        done.set_value();
    });
    // isRefreshing() is true as soon as refresh() returns, before any reply.
    EXPECT_TRUE(store->isRefreshing());
    // The future becomes ready without the main queue being pumped, so the completion runs off the
    // main queue.
    ASSERT_EQ(done.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);

    // Nothing reaches the observers before the main queue runs: the start notice comes on a
    // later turn, the end notice was queued before the completion ran.
    EXPECT_TRUE(recorder.records().empty());
    EXPECT_TRUE(listSeenByCompletion);
    // At least the start and end notices are still waiting on the main queue when the completion
    // runs.
    EXPECT_GE(pendingAtCompletion, 2u);
    runUntilIdle();

    const auto names = recorder.names();
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names.front(), LOADSTART_NOTIFICATION);
    EXPECT_EQ(names.back(), LOADEND_NOTIFICATION);
    EXPECT_EQ(recorder.count(LOADSTART_NOTIFICATION), 1u);
    EXPECT_EQ(recorder.count(LOADEND_NOTIFICATION), 1u);
    EXPECT_GE(recorder.count(LOADPROGRESS_NOTIFICATION), 1u);
    // The start notice carries the store as its object; the end notice carries none.
    EXPECT_EQ(recorder.records().front().objectAs<std::shared_ptr<Store>>(), store);
    EXPECT_FALSE(recorder.records().back().object.has_value());
    EXPECT_TRUE(listSeenAtEnd);
    EXPECT_EQ(backend.requests().size(), 1u);
    // Whoever waits for the end notice knows from this when the completion's own work (a
    // list's rows, queued from the completion) is on the main queue too.
    EXPECT_TRUE(handingOverAtCompletion);
    // The flag is cleared on the store's side after the completion has returned, so it is polled
    // with a 5-second bound.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Store::isAnyStoreHandingOverAReply() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(Store::isAnyStoreHandingOverAReply());
}

TEST_F(StoreTest, TsunamiStoreUsesTheTsunamiNotificationsAndList) {
    simulator();
    auto store = Store::create("tsunami.json", true, "any");
    NotificationRecorder recorder({LOADSTART_NOTIFICATION, LOADEND_NOTIFICATION,
                                   TSUNLOADSTART_NOTIFICATION, TSUNLOADEND_NOTIFICATION});
    // Both refresh() and refreshTsunamis() on a tsunami store post only the tsunami pair of
    // notices and fill only the tsunami list.
    for (bool viaTsunamiRefresh : {false, true}) {
        recorder.clear();
        auto done = startRefresh(store, viaTsunamiRefresh);
        EXPECT_FALSE(finished(done));
        runUntilIdle();
        EXPECT_EQ(recorder.names(),
                  (std::vector<std::string>{TSUNLOADSTART_NOTIFICATION, TSUNLOADEND_NOTIFICATION}));
        ASSERT_TRUE(store->tsunamis());
        EXPECT_FALSE(store->tsunamis()->empty());
        EXPECT_FALSE(store->events());
    }
}

TEST_F(StoreTest, FailedRefreshKeepsTheListAndStillEnds) {
    auto& backend = simulator();
    auto store = Store::create("world.json", false, "any");
    auto first = startRefresh(store);
    ASSERT_FALSE(finished(first));
    const auto list = store->events();
    const auto refreshed = store->lastRefresh();
    ASSERT_TRUE(list);
    EXPECT_FALSE(store->countryCodes().empty());

    runUntilIdle();
    // Advancing the clock puts now 30 s after the first refresh, so a wrongly updated lastRefresh
    // would differ from the kept value.
    clock().advance(30);
    NotificationRecorder recorder({LOADSTART_NOTIFICATION, LOADEND_NOTIFICATION});
    store->setExtendedMode(true);
    // The fault hits only the extended feed path that the second refresh asks for.
    backend.scriptFault("/world-ext.json", sim::Fault::withStatus(500));
    auto failed = startRefresh(store);
    // The failed refresh yields a WebServiceError, and the list and stamp from the first refresh
    // stay as they were.
    const Outcome error = finished(failed);
    ASSERT_TRUE(error);
    EXPECT_TRUE(std::holds_alternative<WebServiceError>(*error));
    EXPECT_EQ(store->events(), list);
    EXPECT_EQ(store->lastRefresh(), refreshed);
    EXPECT_TRUE(store->config()->extendedMode);  // the failed request's description
    EXPECT_FALSE(store->isRefreshing());
    // Moments after a failure only a forced load asks again.
    EXPECT_TRUE(store->failedMomentsAgo(false));
    EXPECT_FALSE(store->failedMomentsAgo(true));
    // After kFailedRefreshQuietSeconds plus one millisecond, an unforced load may ask again.
    clock().advance(Store::kFailedRefreshQuietSeconds + 0.001);
    EXPECT_FALSE(store->failedMomentsAgo(false));
    // The failed refresh still posted exactly one start and one end notice.
    runUntilIdle();
    EXPECT_EQ(recorder.names(),
              (std::vector<std::string>{LOADSTART_NOTIFICATION, LOADEND_NOTIFICATION}));
}

TEST_F(StoreTest, OverlappingRefreshesKeepTheLatestReplyAndTellBothCallersOfIt) {
    // A caller reads the store's list once told: the caller of a refresh that a newer one
    // replaced hears the newer one's outcome, never before the newer one has ended (told
    // success earlier, a list would show what the store never kept, and stay empty).
    struct Case {
        const char* name;
        ScriptedResponse older;  // "/world.json"
        ScriptedResponse newer;  // "/world0.json"
        bool olderFinishesFirst;
        // These are the ids expected at the end. When the newer request fails, the older reply is
        // dropped whatever it held, and the failure keeps the list from the "before" refresh.
        std::vector<std::string> kept;
        bool bothToldAFailure;
    };
    // In every case the newer request decides: its list is kept if it succeeded; otherwise the
    // earlier list stays and both callers hear the failure.
    const std::vector<Case> cases{
        {"older search finishes last",
         ScriptedResponse::json(feed({{"old", "IT"}})),
         ScriptedResponse::json(feed({{"new", "JP"}})),
         false,
         {"new"},
         false},
        {"newer one fails, older finishes last",
         ScriptedResponse::json(feed({{"old", "IT"}})),
         ScriptedResponse::text(503, "busy"),
         false,
         {"before"},
         true},
        {"in order",
         ScriptedResponse::json(feed({{"old", "IT"}})),
         ScriptedResponse::json(feed({{"new", "JP"}})),
         true,
         {"new"},
         false},
        {"in order, newer one fails",
         ScriptedResponse::json(feed({{"old", "IT"}})),
         ScriptedResponse::text(503, "busy"),
         true,
         {"before"},
         true},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh server on its own port, with the hosts pointed at it.
        LoopbackServer server;
        testing::useBackendHostsAt(server.port());
        server.route("GET", "/before.json", ScriptedResponse::json(feed({{"before", "GR"}})));
        auto olderReply = c.older;
        // Each reply waits on its own gate, so nothing answers until the test opens that gate, and
        // the test fixes the order of arrival.
        olderReply.holdUntil = std::make_shared<Gate>();
        auto newerReply = c.newer;
        newerReply.holdUntil = std::make_shared<Gate>();
        server.route("GET", "/world.json", olderReply);
        server.route("GET", "/world0.json", newerReply);

        // The "before" refresh first fills the list with one GR event, so a failed newer request
        // leaves something to keep.
        auto store = Store::create("before.json", false, "any");
        auto before = startRefresh(store);
        ASSERT_FALSE(finished(before)) << c.name;
        runUntilIdle();
        NotificationRecorder recorder({LOADSTART_NOTIFICATION, LOADEND_NOTIFICATION});

        store->setDatafile("world.json");
        auto older = startRefresh(store);
        store->setDatafile("world0.json");
        auto newer = startRefresh(store);
        // Three requests, before, older and newer, must have reached the server before any gate
        // opens.
        ASSERT_TRUE(server.waitForRequests(3)) << c.name;

        // route() copied the replies, but holdUntil is a shared_ptr, so opening a gate through
        // these locals releases the routed copy.
        ScriptedResponse& first = c.olderFinishesFirst ? olderReply : newerReply;
        ScriptedResponse& second = c.olderFinishesFirst ? newerReply : olderReply;
        first.holdUntil->open();
        Outcome newerTold;
        if (c.olderFinishesFirst) {
            // The older reply has been handled once its end is posted; its caller waits.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            // runUntilIdle() inside the loop is what delivers the older request's end notice to
            // the recorder.
            while (recorder.count(LOADEND_NOTIFICATION) == 0 &&
                   std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                runUntilIdle();
            }
            ASSERT_EQ(recorder.count(LOADEND_NOTIFICATION), 1u) << c.name;
            EXPECT_EQ(older.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
                << c.name << ": told before the refresh that replaced it ended";
        } else {
            // When the newer request finishes first, its caller is told right away.
            newerTold = finished(newer);
        }
        // Either way one request is still held at its gate, so the store still counts as
        // refreshing.
        EXPECT_TRUE(store->isRefreshing()) << c.name << ": one is still in flight";
        second.holdUntil->open();
        const Outcome olderTold = finished(older);
        if (c.olderFinishesFirst) {
            newerTold = finished(newer);
        }

        EXPECT_FALSE(store->isRefreshing()) << c.name;
        EXPECT_EQ(ids(store), c.kept) << c.name;
        EXPECT_EQ(olderTold.has_value(), c.bothToldAFailure) << c.name;
        EXPECT_EQ(newerTold.has_value(), c.bothToldAFailure) << c.name;
        runUntilIdle();
        // Each refresh posted one start and one end notice, and an end notice comes last.
        EXPECT_EQ(recorder.count(LOADSTART_NOTIFICATION), 2u) << c.name;
        EXPECT_EQ(recorder.count(LOADEND_NOTIFICATION), 2u) << c.name;
        EXPECT_EQ(recorder.names().back(), LOADEND_NOTIFICATION) << c.name;
        // The country codes follow the kept list: JP comes from the "new" list, GR from the
        // "before" list.
        const std::string keptCountry = c.kept == std::vector<std::string>{"new"} ? "JP" : "GR";
        EXPECT_EQ(store->countryCodes(), std::set<std::string>{keptCountry}) << c.name;
    }
}

TEST_F(StoreTest, TheKeptListIsNamedByTheSearchThatAskedForIt) {
    // Criteria set during a fetch ask for other events than it does: the list it keeps is
    // still named by its own search, and the store tells that the choice is yet to be asked.
    auto& backend = simulator();
    const auto world = Store::create("world.json", false, "any");
    // Holds the feed's reply, starts a refresh, waits until the request has reached the simulator,
    // then clears the recorded requests so later checks see only new ones. It returns the running
    // future.
    const auto feedHeld = [&] {
        backend.scriptFault("/world.json", sim::Fault::held());
        auto running = startRefresh(world);
        EXPECT_TRUE(waitUntilTrue([&] { return !backend.requestsTo("/world.json").empty(); }));
        backend.clearRequests();
        return running;
    };
    const auto chooseItaly = [&] {
        world->setSearch_byTerritoryCode("IT");
        world->setSearchDescription("Italy");
    };

    auto running = feedHeld();
    EXPECT_FALSE(world->isFetchingAnotherSearch());
    chooseItaly();
    // Criteria set after the fetch started differ from what it asked for.
    EXPECT_TRUE(world->isFetchingAnotherSearch());
    backend.releaseHeldReplies();
    ASSERT_FALSE(finished(running));
    EXPECT_EQ(world->listedSearch(), SearchCriteria{}) << "the feed came, not Italy's events";
    EXPECT_FALSE(world->isFetchingAnotherSearch()) << "nothing under way";

    // A new refresh now asks for Italy's search, and the kept list is named by the territory and
    // description set at its start.
    auto search = startRefresh(world);
    ASSERT_FALSE(finished(search));
    EXPECT_EQ(world->listedSearch().byTerritoryCode, "IT");
    EXPECT_EQ(world->listedSearch().description, "Italy");
    // The events and the search that produced them are handed out together, and their search is
    // the same as listedSearch().
    EXPECT_EQ(world->eventsWithTheirSearch().second, world->listedSearch());

    // Chosen, then taken back while the fetch runs: it asks for what is set again.
    world->setSearch_byTerritoryCode(std::nullopt);
    world->setSearchDescription(std::nullopt);
    running = feedHeld();
    chooseItaly();
    // Setting the territory back makes the running fetch match the criteria again.
    world->setSearch_byTerritoryCode(std::nullopt);
    EXPECT_FALSE(world->isFetchingAnotherSearch()) << "a description alone asks nothing";
    backend.releaseHeldReplies();
    ASSERT_FALSE(finished(running));
    EXPECT_FALSE(world->listedSearch().any());

    // A failed search leaves the list it had, named as before.
    chooseItaly();
    // A wildcard fault on every API path makes the search fail with 503, so the list keeps the
    // feed's empty criteria.
    backend.scriptFault(std::string(sim::BackendSimulator::kApiRoot) + "*",
                        sim::Fault::withStatus(503, "busy"));
    auto failed = startRefresh(world);
    ASSERT_TRUE(finished(failed));
    EXPECT_FALSE(world->listedSearch().any());

    // Bulletins are fetched whatever the criteria.
    const auto bulletins = Store::create("tsunami.json", true, "any");
    bulletins->setSearch_byTerritoryCode("IT");
    auto tsunamis = startRefresh(bulletins);
    // A tsunami store never counts as fetching another search, whatever criteria are set.
    EXPECT_FALSE(bulletins->isFetchingAnotherSearch());
    (void)finished(tsunamis);
}

TEST_F(StoreTest, ASearchChosenDuringAFetchIsAskedOnceItEndsWhoeverHeldTheLoadBack) {
    // Two screens (the list and the map) hold their loads back while the feed is fetched; the
    // store asks for the last choice once, and tells each screen once.
    struct Case {
        const char* name;
        std::function<void(Store&)> thenChoose;  // after the screens held back their loads
        const char* askedCode;                   // nullptr: nothing is asked
        bool searchFails;
    };
    const auto choose = [](const char* code) {
        return [code](Store& store) {
            store.setSearch_byTerritoryCode(code);
            store.setSearchDescription(code);
        };
    };
    const std::vector<Case> cases{
        {"a territory", [](Store&) {}, "IT", false},
        {"another one after it: the last wins", choose("JP"), "JP", false},
        {"taken back", [](Store& s) { s.setSearch_byTerritoryCode(std::nullopt); }, nullptr, false},
        {"its reply fails", [](Store&) {}, "IT", true},
    };
    auto& backend = simulator();
    const std::string searches =
        std::string(sim::BackendSimulator::kApiRoot) + "eventsByTerritory/";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto world = Store::create("world.json", false, "any");
        // The two ints serve only as distinct addresses that key the screens; their values are
        // never read.
        const int listKey = 0;
        const int mapKey = 0;
        // With no fetch under way the call returns false and registers nothing.
        EXPECT_FALSE(world->refreshOnceFetchEnds(&listKey, nullptr)) << "nothing under way";

        backend.clearFaults();
        backend.scriptFault("/world.json", sim::Fault::held());
        auto feed = startRefresh(world);
        ASSERT_TRUE(waitUntilTrue([&] { return !backend.requestsTo("/world.json").empty(); }));
        backend.clearRequests();
        // Criteria that match the running fetch queue nothing, so the call returns false.
        EXPECT_FALSE(world->refreshOnceFetchEnds(&listKey, nullptr))
            << "the fetch under way asks for what is set";

        choose("IT")(*world);
        std::atomic<int> listTold{0};
        std::promise<Outcome> mapOutcome;
        // Once the criteria differ from the fetch, the call returns true and keeps the completion
        // under the key. The next call under the same key replaces this one, so the 100 is never
        // added.
        EXPECT_TRUE(world->refreshOnceFetchEnds(&listKey, [&](Outcome) { listTold += 100; }));
        EXPECT_TRUE(world->refreshOnceFetchEnds(&listKey, [&](Outcome) { ++listTold; }))
            << "the latest of a screen replaces its earlier one";
        EXPECT_TRUE(world->refreshOnceFetchEnds(
            &mapKey, [&](Outcome error) { mapOutcome.set_value(std::move(error)); }));
        // This runs after the screens registered, so the search asked for is the one set when the
        // feed ends, not when the loads were held back.
        c.thenChoose(*world);
        if (c.searchFails) {
            // The fault matches only search paths, so the held feed itself still succeeds.
            backend.scriptFault(searches + "*", sim::Fault::withStatus(503, "busy"));
        }

        auto told = mapOutcome.get_future();
        backend.releaseHeldReplies();
        ASSERT_FALSE(finished(feed));
        const auto outcome = finished(told);
        // The map hears the search's outcome: a failure exactly when the search reply failed.
        EXPECT_EQ(outcome.has_value(), c.searchFails) << "the screen hears how its search went";
        EXPECT_TRUE(waitUntilTrue([&] { return listTold.load() > 0; }));
        // A count of 1 shows that the replaced completion never ran and the kept one ran once. In
        // the "taken back" case the screens are still told, though nothing is asked.
        EXPECT_EQ(listTold.load(), 1) << "each screen is told once";
        EXPECT_FALSE(world->isRefreshing());

        const auto asked = backend.requests();
        if (c.askedCode == nullptr) {
            // When the choice was taken back, no request follows the feed and the list keeps the
            // feed's empty criteria.
            EXPECT_TRUE(asked.empty()) << asked.size() << " requests";
            EXPECT_FALSE(world->listedSearch().any());
            continue;
        }
        ASSERT_EQ(asked.size(), 1u) << "asked once";
        EXPECT_TRUE(asked.front().path.starts_with(searches));
        EXPECT_TRUE(asked.front().path.ends_with(std::string("/") + c.askedCode))
            << asked.front().path;
        // A failed search leaves the list named by the feed, which has no territory.
        EXPECT_EQ(world->listedSearch().byTerritoryCode,
                  c.searchFails ? std::nullopt : std::optional<std::string>(c.askedCode))
            << "the list answers the search that came";
    }
}

TEST_F(StoreTest, ReplyWithoutListCountsAsSuccess) {
    LoopbackServer server;
    testing::useBackendHostsAt(server.port());
    // The reply holds only the total object, so the refresh succeeds with an empty list.
    server.route("GET", "/world.json", ScriptedResponse::json(R"([{"total":0}])"));
    auto store = Store::create("world.json", false, "any");
    auto done = startRefresh(store);
    EXPECT_FALSE(finished(done));
    EXPECT_EQ(store->lastRefresh(), core::now());
    EXPECT_TRUE(store->countryCodes().empty());
    // With no events there are no country codes and no KML document.
    EXPECT_EQ(store->kmlForEvents(), std::nullopt);
}

TEST_F(StoreTest, KeptListIsReusedForSixtySecondsUnlessForcedOrBadged) {
    struct Case {
        double age;
        bool force;
        std::int64_t badge;
        bool reuse;
    };
    simulator();
    auto store = Store::create("world.json", false, "any");
    // No list is kept before the first refresh, so nothing can be reused.
    EXPECT_FALSE(store->canReuseList(false, 0));  // nothing kept yet
    auto done = startRefresh(store);
    ASSERT_FALSE(finished(done));
    const core::Date refreshed = *store->lastRefresh();
    // Reuse needs a kept list at most 60 s old, no force and a zero badge. At 60 s the list is
    // reused, at 60.001 s it is not, and a force or a badge of 1 refuses even at 10 s.
    for (const Case& c :
         {Case{0, false, 0, true}, Case{60, false, 0, true}, Case{60.001, false, 0, false},
          Case{10, true, 0, false}, Case{10, false, 1, false}}) {
        // Setting the clock relative to the refresh stamp makes each age exact.
        clock().set(refreshed.addingSeconds(c.age));
        EXPECT_EQ(store->canReuseList(c.force, c.badge), c.reuse)
            << c.age << " " << c.force << " " << c.badge;
    }
}

TEST_F(StoreTest, ExportsTheKeptEvents) {
    simulator();
    auto store = Store::create("world.json", false, "any");
    // Before any refresh there is no list to export.
    EXPECT_EQ(store->kmlForEvents(), std::nullopt);
    auto done = startRefresh(store);
    ASSERT_FALSE(finished(done));
    const auto document = store->kmlForEvents();
    ASSERT_TRUE(document);
    // The store's export equals the free function applied to the kept events.
    EXPECT_EQ(document, kmlForEvents(*store->events()));
}

TEST_F(StoreTest, PlateBoundariesAreParsedOnceAndSharedAndMayBeMissing) {
    auto world = Store::create("world.json", false, "any");
    auto tsunami = Store::create("tsunami.json", true, "any");
    auto parser = world->kmlParser();
    ASSERT_TRUE(parser);
    // The boundaries are parsed once and the same parser object is handed to every store, tsunami
    // stores included.
    EXPECT_EQ(parser, world->kmlParser());
    EXPECT_EQ(parser, tsunami->kmlParser());
    EXPECT_EQ(parser->overlays().size(), 241u);
    EXPECT_TRUE(parser->rendererForOverlay(parser->overlays().front()));

    Store::setPlateBoundariesPathForTesting(std::optional<std::string>());
    // Once the path is changed, the next kmlParser() call reads the file again. A missing path
    // gives a parser with no overlays rather than null.
    auto missing = world->kmlParser();
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->overlays().empty());

    const std::string broken = (home_ / "broken.kml").string();
    // The document is written whole but left unclosed, and an unparsable file also yields no
    // overlays.
    ASSERT_TRUE(core::writeFileAtomically(broken, "<kml><Document>"));
    Store::setPlateBoundariesPathForTesting(broken);
    EXPECT_TRUE(world->kmlParser()->overlays().empty());
}

TEST_F(StoreTest, PopulationOverlayIsOneSharedLayer) {
    struct Case {
        const char* host;  // nullptr: not set
        const char* prefix;
    };
    for (const Case& c : {Case{nullptr, "https://sedac.ciesin.columbia.edu/geoserver/wms?"},
                          Case{"tiles.example.org", "https://tiles.example.org/geoserver/wms?"},
                          Case{"127.0.0.1:8700", "http://127.0.0.1:8700/geoserver/wms?"},
                          Case{"[::1]:8700", "http://[::1]:8700/geoserver/wms?"},
                          Case{"tiles.example.org:99999", "https://sedac.ciesin.columbia.edu/"},
                          Case{"evil.example/x?", "https://sedac.ciesin.columbia.edu/"}}) {
        // The host variable is read when the overlay is made, which is why shared resources are
        // reset in each case. Loopback hosts, IPv4 or bracketed IPv6 with a port, get http; other
        // hosts get https. A port above 65535, or a value carrying a path or query, falls back to
        // the default host.
        if (c.host != nullptr) {
            ::setenv("RIRIDODORI_POPULATION_HOST", c.host, 1);
        } else {
            ::unsetenv("RIRIDODORI_POPULATION_HOST");
        }
        Store::resetSharedResourcesForTesting();
        auto world = Store::create("world.json", false, "any");
        auto overlay = world->populationOverlay();
        ASSERT_TRUE(overlay);
        EXPECT_EQ(overlay, world->populationOverlay());
        EXPECT_EQ(overlay, Store::create("tsunami.json", true, "any")->populationOverlay());
        // rfind with position 0 returns 0 only when the URL starts with the prefix.
        EXPECT_EQ(overlay->url().rfind(c.prefix, 0), 0u) << overlay->url();
        EXPECT_NE(overlay->url().find(
                      "?LAYERS=gpw-v4:gpw-v4-population-density-adjusted-to-2015-unwpp-country-"
                      "totals_2015&STYLES=&SERVICE=WMS&VERSION=1.3&REQUEST=GetMap&CRS=EPSG:900913"
                      "&width=256&height=256&format=image/png8&transparent=true"),
                  std::string::npos);
        EXPECT_TRUE(overlay->useMercator());
        // The overlay is drawn at half opacity over the map's own content, which it does not
        // replace.
        EXPECT_EQ(overlay->alpha(), 0.5);
        EXPECT_FALSE(overlay->canReplaceMapContent());
    }
    ::unsetenv("RIRIDODORI_POPULATION_HOST");
}

TEST_F(StoreTest, UnitsFollowTheSettingElseTheLocale) {
    struct Case {
        std::optional<std::string> units;
        const char* locale;
        bool metric;
    };
    // An exact "metric" or "imperial" decides the units. Any other stored value, such as "Metric"
    // with a different case, and no value at all both fall back to the locale: en_US is not
    // metric, while it_IT and en_GB are.
    for (const Case& c : {Case{"metric", "en_US", true}, Case{"imperial", "it_IT", false},
                          Case{"Metric", "en_US", false}, Case{"Metric", "it_IT", true},
                          Case{std::nullopt, "en_GB", true}, Case{std::nullopt, "en_US", false}}) {
        if (c.units) {
            appGroup()->set("State.units", *c.units);
        } else {
            appGroup()->remove("State.units");
        }
        changeSettings([&](core::PlatformSettings& s) {
            s.localeIdentifier = c.locale;
            // The region code is cleared so that only the locale identifier is left to decide.
            s.regionCode.reset();
        });
        EXPECT_EQ(Store::usesMetric(), c.metric) << c.units.value_or("none") << " " << c.locale;
    }
}

TEST_F(StoreTest, SharedStoresAreMadeOnceFromTheMinorEventsSetting) {
    // With the minor-events setting on, the shared world store is made with the world0.json feed.
    core::UserDefaults::standard()->set("State.events.zeromag", true);
    auto world = Store::worldStore();
    // The shared store is made once; later calls return the same object.
    EXPECT_EQ(world, Store::worldStore());
    EXPECT_EQ(world->datafile(), "world0.json");
    EXPECT_FALSE(world->isTsunami());
    EXPECT_EQ(world->scope(), "any");
    // The shared tsunami store is a separate store on tsunami.json.
    EXPECT_EQ(Store::tsunamiStore()->datafile(), "tsunami.json");
    EXPECT_TRUE(Store::tsunamiStore()->isTsunami());
    EXPECT_FALSE(world->extendedMode());
    EXPECT_FALSE(world->isRefreshing());
    // A newly made shared store is not extended, not refreshing, and has never refreshed.
    EXPECT_FALSE(world->lastRefresh());
}

}  // namespace
}  // namespace riri
