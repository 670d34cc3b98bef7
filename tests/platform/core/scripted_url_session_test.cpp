/*
 * Exercises ScriptedURLSession, which answers each resumed data task from a queue of ScriptedReply
 * values filled by enqueue() and, once that queue is empty, from the reply returned by
 * setHandler's function. Results go either to the task's completion closure or to the session's
 * URLSessionDataDelegate. EventLog turns each delegate call into a string under its own mutex, so
 * a test can compare the whole ordered sequence at once. Callbacks run on the delegate queue, so
 * every test calls drain() before reading what was recorded. The tests cover completion order and
 * recorded requests, the delegate sequence for chunked, failing and refused replies, and what
 * cancel() and invalidateAndCancel() still report.
 */
#include "tests/support/scripted_url_session.hpp"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace core = platform::core;
using riri::testing::ScriptedReply;
using riri::testing::ScriptedURLSession;

namespace {

class EventLog : public core::URLSessionDataDelegate {
  public:
    // Decides the disposition handed back for every response. Setting it to false makes the
    // session cancel the task, which the log then shows as "complete -999".
    bool allow = true;

    void didReceiveResponse(core::URLSessionProtocol&, core::URLSessionDataTask&,
                            const core::URLResponse& response,
                            ResponseHandler completionHandler) override {
        // value_or(-1) means a response without a status code would be logged as "response -1".
        add("response " + std::to_string(response.statusCode().value_or(-1)));
        completionHandler(allow ? core::ResponseDisposition::allow
                                : core::ResponseDisposition::cancel);
    }
    void didReceiveData(core::URLSessionProtocol&, core::URLSessionDataTask&,
                        std::string_view data) override {
        add("data " + std::string(data));
    }
    void didCompleteWithError(core::URLSessionProtocol&, core::URLSessionDataTask&,
                              const std::optional<core::Error>& error) override {
        // A bare "complete" means the task succeeded. Otherwise the error code is appended; for
        // example, a lost connection logs "complete -1005".
        add(error ? "complete " + std::to_string(error->code) : "complete");
    }
    // Returns a copy taken under the lock, so the caller can compare it while the delegate queue
    // may still be appending.
    std::vector<std::string> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }

  private:
    void add(std::string event) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
    }
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
};

// Dereferences the parsed URL without checking it, so only literal URLs that parse are passed
// here.
core::URLRequest get(const char* url) {
    return core::URLRequest(*core::URL::fromString(url));
}

}  // namespace

TEST(ScriptedURLSession, AnswersCompletionsInScriptOrderAndRecordsRequests) {
    ScriptedURLSession session;
    // The first two tasks take these queued replies in order. The third finds the queue empty and
    // falls through to the handler.
    session.enqueue(ScriptedReply::json(R"({"a":1})"));
    session.enqueue(ScriptedReply::failure(core::url_error::notConnectedToInternet));
    session.setHandler([](const core::URLRequest&) { return ScriptedReply::notHTTP("x"); });

    struct Call {
        std::optional<std::string> data;
        std::optional<core::URLResponse> response;
        std::optional<core::Error> error;
    };
    std::vector<Call> calls;  // written on the delegate queue, read after drain()
    for (const char* url : {"http://h/1", "http://h/2", "http://h/3"}) {
        session
            .dataTask(get(url),
                      [&](auto data, auto response, auto error) {
                          calls.push_back({std::move(data), std::move(response), std::move(error)});
                      })
            ->resume();
    }
    // Waits for the delegate queue to finish, so `calls` can be read without a lock.
    session.drain();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].data, R"({"a":1})");
    EXPECT_EQ(calls[0].response->statusCode(), 200);
    EXPECT_EQ(calls[0].response->mimeType(), "application/json");
    EXPECT_EQ(calls[1].error->code, core::url_error::notConnectedToInternet);
    // A scripted failure carries an error and no response at all.
    EXPECT_FALSE(calls[1].response);
    EXPECT_FALSE(calls[2].response->isHTTP());
    // Requests are recorded in resume order, so index 1 is the second URL.
    const auto requests = session.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].url.absoluteString(), "http://h/2");
}

TEST(ScriptedURLSession, DrivesTheDelegateLikeTheNetworkDoes) {
    auto log = std::make_shared<EventLog>();
    ScriptedURLSession session(log);
    auto lost = ScriptedReply::chunked(200, {"[1,", "2"});
    // The reply sends both chunks and then fails instead of completing. In the log this gives
    // "data 2" followed by "complete -1005".
    lost.thenFail(core::makeURLError(core::url_error::networkConnectionLost));
    session.enqueue(ScriptedReply::chunked(200, {"[1,", "2]"}));
    session.enqueue(lost);
    session.enqueue(ScriptedReply::http(404, "missing"));
    // Each drain lets one task finish before the next is resumed, so the log reads task by task in
    // enqueue order.
    session.dataTask(get("http://h/world.json"))->resume();
    session.drain();
    session.dataTask(get("http://h/world.json"))->resume();
    session.drain();
    // The 404 task is refused at its response, so no data event follows and it completes as
    // cancelled (-999).
    log->allow = false;
    session.dataTask(get("http://h/world.json"))->resume();
    session.drain();
    EXPECT_EQ(log->events(),
              (std::vector<std::string>{"response 200", "data [1,", "data 2]", "complete",
                                        "response 200", "data [1,", "data 2", "complete -1005",
                                        "response 404", "complete -999"}));
}

TEST(ScriptedURLSession, CancelAndDestructionEndTasksAsTheRealSessionDoes) {
    auto log = std::make_shared<EventLog>();
    auto gate = std::make_shared<riri::testing::Gate>();
    auto held = ScriptedReply::http(200, "late");
    // The reply is held until the gate opens. Cancelling before opening means the response is
    // never delivered, and only the cancellation is logged.
    held.holdUntil = gate;
    {
        ScriptedURLSession session(log);
        session.enqueue(held);
        auto task = session.dataTask(get("http://h/a"));
        task->resume();
        task->cancel();
        gate->open();
        session.drain();
        EXPECT_EQ(log->events(), (std::vector<std::string>{"complete -999"}));

        auto later = std::make_shared<riri::testing::Gate>();
        auto never = ScriptedReply::http(200, "never");
        never.holdUntil = later;
        session.enqueue(never);
        int completions = 0;
        session.dataTask(get("http://h/b"), [&](auto, auto, auto) { ++completions; })->resume();
        // Invalidating before `later` opens means task b's completion closure is never called,
        // even after the reply is released.
        session.invalidateAndCancel();
        later->open();
        session.drain();
        EXPECT_EQ(completions, 0);
    }
    // The session is destroyed at the closing brace. The log still holds only the first
    // cancellation, so neither invalidation nor destruction reported anything about task b to the
    // delegate.
    EXPECT_EQ(log->events().size(), 1u);
}
