/*
 * Builds canned JSON feeds and a fixture that runs list controllers against a scripted network.
 * feedJson and tsunamiJson write the reply bodies. makeStore gives a store a session factory:
 * every session it makes forwards requests to the `reply` member and is recorded in sessions_
 * under sessionsMutex_. showList binds a list to a store inside a shown window and settles. settle
 * drains every recorded session and runs the main queue, and requestCount sums the requests across
 * sessions. SetUp resets shared singletons and pins the clock, and TearDown settles before
 * releasing the window and resetting the same singletons.
 */
#include "tests/lists/list_fixture.hpp"

#include <nlohmann/json.hpp>

#include "app/app_singleton.hpp"
#include "lists/list_defaults.hpp"

namespace riri::testing {

namespace ui = platform::ui;

// Builds the array by string concatenation: one object per event, then a closing {"total":N}
// object, which absorbs the comma that ends each event object. `extra` is spliced in raw before
// "cc", so it must be empty or members that each end with a comma. Example: id "7", epoch
// 1700000000.9, magnitude 3 gives
// {"e_id":"7",...,"ma":3.000000,"ot_epoch":1700000000,"cc":"IT"},{"total":1}.
std::string feedJson(const std::vector<FeedEvent>& events) {
    std::string body = "[";
    for (const auto& event : events) {
        // Any occurrence of "tweetId" in extra makes the event provisional: it gets p_id and an
        // ma_low/ma_high range instead of e_id, and still carries "ma".
        const bool provisional = event.extra.find("tweetId") != std::string::npos;
        body += (provisional ? R"({"ma_low":3.5,"ma_high":4.0,"p_id":")" : R"({"e_id":")") +
                event.id + R"(","agency":"ingv","p":"Place )" + event.id +
                R"(","lat":42.1,"lon":13.2,"ma":)" + std::to_string(event.magnitude) +
                R"(,"ot_epoch":)" + std::to_string(static_cast<long long>(event.epoch)) + "," +
                event.extra + R"("cc":")" + event.country + "\"},";
    }
    // The total counts input events, so the array always holds events.size() + 1 elements; an
    // empty input gives [{"total":0}].
    return body + R"({"total":)" + std::to_string(events.size()) + "}]";
}

// Each pair becomes one statement in input order. Only e_id, cat, title and loc vary; lat and lon
// are strings while epoch and eval are numbers. An empty input gives "[]".
std::string tsunamiJson(const std::vector<std::pair<std::string, std::string>>& idAndCategory) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [id, category] : idAndCategory) {
        list.push_back({{"e_id", id},
                        {"cat", category},
                        {"des", "bulletin"},
                        {"source", "PTWC"},
                        {"agency", "noaa"},
                        {"title", "Event " + id},
                        {"loc", "Pacific " + id},
                        {"lat", "10.5"},
                        {"lon", "140.25"},
                        {"epoch", 1699990000},
                        {"eval", 1}});
    }
    return list.dump();
}

// Keeps every event: quakesFiltered becomes a copy of quakes, or an empty list when quakes is
// unset, so it is set after any filter run. The day positions pass through unchanged.
void AllEventsList::filterEvents() {
    quakesFiltered = quakes ? *quakes : EventList{};
    displayIeri = ieri;
    displayPast = past;
}

void ListTest::SetUp() {
    AppUiTest::SetUp();
    // A fixed now makes the today/yesterday split and any relative times the same on every run.
    clock().set(platform::core::Date{1'700'000'000.0});
    PendingActions::shared().resetForTesting();
    platform::intents::InteractionDonations::shared().reset();
    DetailScreens::reset();
    ui::Application::shared().reset();
    AppSingleton::resetSharedForTesting();
    // Short lists would ask for the extended list by themselves; the tests that want it say so.
    listDefaults()->set("State.events.zeromag", true);
    // The feed is read when a request arrives, not here, so tests may fill `feed` after SetUp.
    reply = [this](const platform::core::URLRequest&) {
        return ScriptedReply::json(feedJson(feed));
    };
}

// Any path containing "/event/" matches, wherever it appears. Paths are appended in request order.
void ListTest::answerEventRequests() {
    reply = [this](const platform::core::URLRequest& request) {
        const auto path = request.url.path();
        if (path.find("/event/") == std::string::npos) {
            return ScriptedReply::json(feedJson(feed));
        }
        eventPaths.push_back(path);
        return ScriptedReply::json(eventReply);
    };
}

void ListTest::TearDown() {
    // Settling first lets in-flight replies arrive while the window and shared state still exist.
    settle();
    window_.reset();
    ui::Application::shared().reset();
    PendingActions::shared().resetForTesting();
    AppSingleton::resetSharedForTesting();
    AppUiTest::TearDown();
}

std::shared_ptr<RiridodoriSingleton> ListTest::makeStore(bool tsunami) {
    auto store =
        RiridodoriSingleton::create(tsunami ? "tsunami.json" : "world.json", tsunami, "any");
    WebServiceOptions options;
    options.countsNetworkActivity = false;
    options.sessionFactory =
        [this](std::weak_ptr<platform::core::URLSessionDataDelegate> delegate) {
            auto session = std::make_shared<ScriptedURLSession>(std::move(delegate));
            session->setHandler(
                [this](const platform::core::URLRequest& request) { return reply(request); });
            std::lock_guard lock(sessionsMutex_);
            sessions_.push_back(session);
            return session;
        };
    store->setServiceOptions(options);
    return store;
}

std::shared_ptr<AllEventsList> ListTest::showList(std::shared_ptr<RiridodoriSingleton> store) {
    auto list = GenericEventListController::create<AllEventsList>();
    // The list is in a shown window before setEqs, so its first load runs with a live view; settle
    // then delivers the replies.
    window_ = showWindow(ui::NavigationController::create(list));
    list->setEqs(std::move(store));
    settle();
    return list;
}

// Four rounds let a reply that triggers new requests, or new sessions, be answered too; a longer
// chain stays pending. Each round copies sessions_ under the lock and drains outside it, so the
// factory can take the same non-recursive mutex while replies are delivered.
void ListTest::settle() {
    for (int round = 0; round < 4; ++round) {
        std::vector<std::shared_ptr<ScriptedURLSession>> sessions;
        {
            std::lock_guard lock(sessionsMutex_);
            sessions = sessions_;
        }
        for (const auto& session : sessions) {
            session->drain();
        }
        runUntilIdle();
    }
}

std::size_t ListTest::requestCount() const {
    std::lock_guard lock(sessionsMutex_);
    std::size_t count = 0;
    for (const auto& session : sessions_) {
        count += session->requests().size();
    }
    return count;
}

}  // namespace riri::testing
