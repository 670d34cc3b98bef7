/*
 * Exercises the URL session end to end against a local scripted server: each test routes paths to
 * scripted replies, builds a session (plain, or holding a recording delegate), resumes data tasks
 * and waits on a probe or the delegate before checking what arrived. Completion-handler tests read
 * the single call a CompletionProbe captured, while delegate tests read the ordered event strings
 * the delegate recorded, with runs of data events merged by countedEvents. Gates held by scripted
 * replies let a test decide when the server answers. Several tests drain the session's delegate
 * queue before counting calls, so that any callback already queued has run and an extra one would
 * show.
 */
#include "platform/core/url_session.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "tests/platform/core/keep_alive_server.hpp"
#include "tests/platform/core/url_session_probes.hpp"
#include "tests/support/loopback_server.hpp"

namespace core = platform::core;
using riri::testing::Gate;
using riri::testing::KeepAliveServer;
using riri::testing::LoopbackServer;
using riri::testing::ScriptedResponse;
using riri::testing::url_session::CompletionProbe;
using riri::testing::url_session::kPatience;
using riri::testing::url_session::RecordingDelegate;

namespace {

// Merges each run of consecutive "data" events into one, so {"response 200", "data", "data",
// "complete"} becomes {"response 200", "data", "complete"}. A "data" event separated from another
// by some other event stays separate, and an empty list comes back empty.
std::vector<std::string> countedEvents(const std::vector<std::string>& events) {
    // Data events are counted, since their cut is the transport's business.
    std::vector<std::string> out;
    for (const auto& event : events) {
        // The empty check lets a leading "data" event through, since there is nothing before it to
        // merge with.
        if (event == "data" && !out.empty() && out.back() == "data") {
            continue;
        }
        out.push_back(event);
    }
    return out;
}

// Gives each test its own loopback server. As a fixture member it is destroyed only after the
// sessions made as locals in the test body.
class URLSessionTest : public ::testing::Test {
  protected:
    // Builds a request for a path on this test's server. The path may carry a query, as in
    // "/hello?x=1", and the query is kept in the response URL.
    core::URLRequest request(std::string_view path) const {
        return core::URLRequest(server.url(path));
    }

    LoopbackServer server;
};

}  // namespace

TEST_F(URLSessionTest, CompletionReceivesBodyAndResponseOnTheDelegateQueue) {
    server.route("GET", "/hello", ScriptedResponse::json(R"({"a":1})").header("X-Test", "yes"));
    core::URLSession session;
    CompletionProbe probe;
    auto task = session.dataTask(request("/hello?x=1"), probe.handler(session));
    // A task made by dataTask does not run until resume, so it reports suspended here.
    EXPECT_EQ(task->state(), core::URLSessionDataTask::State::suspended);
    task->resume();

    const auto call = probe.wait();
    EXPECT_FALSE(call.error);
    EXPECT_EQ(call.data, R"({"a":1})");
    ASSERT_TRUE(call.response);
    EXPECT_EQ(call.response->statusCode(), 200);
    // The field was sent as "X-Test" and is read as "x-test", so look-up by name ignores case.
    EXPECT_EQ(call.response->value("x-test"), "yes");
    EXPECT_EQ(call.response->mimeType(), "application/json");
    // 7 is the byte length of the body {"a":1}, taken from the reply's declared length.
    EXPECT_EQ(call.response->expectedContentLength(), 7);
    EXPECT_EQ(call.response->url(), server.url("/hello?x=1"));
    EXPECT_TRUE(call.onDelegateQueue);
    EXPECT_EQ(task->state(), core::URLSessionDataTask::State::completed);
}

// Checks that the caller's method, body and fields reach the server exactly as set, and that a
// POST body goes out without an Expect field.
TEST_F(URLSessionTest, SendsTheCallersMethodHeadersAndBody) {
    server.route("POST", "/quakeapi/v3/u/register", ScriptedResponse::json(R"({"code":0})"));
    core::URLSession session;
    CompletionProbe probe;
    auto post = request("/quakeapi/v3/u/register");
    post.httpMethod = "POST";
    post.setValue("application/json", "Content-Type");
    post.addValue("application/json", "Accept");
    post.setValue("Riridodori/1.2(34)/I/device-1", "User-Agent");
    post.httpBody = R"({"os":"I"})";
    session.dataTask(post, probe.handler(session))->resume();
    EXPECT_FALSE(probe.wait().error);

    const auto received = server.requests();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].body, R"({"os":"I"})");
    EXPECT_EQ(received[0].headers.value("User-Agent"), "Riridodori/1.2(34)/I/device-1");
    EXPECT_EQ(received[0].headers.value("Content-Type"), "application/json");
    EXPECT_EQ(received[0].headers.value("Accept"), "application/json");
    EXPECT_FALSE(received[0].headers.contains("Expect"));
    // The caller set no Accept-Encoding, so the gzip offer here comes from the session itself.
    EXPECT_NE(received[0].headers.value("Accept-Encoding").value_or("").find("gzip"),
              std::string::npos)
        << "compressed replies are asked for by default";
}

// Loads the same gzip reply twice, first with no Accept-Encoding from the caller and then with the
// caller's "gzip". Both loads must decode to the 5000 plain bytes.
TEST_F(URLSessionTest, DecodesGzipBodiesAndKeepsTheCallersAcceptEncoding) {
    const std::string plain(5000, 'q');
    server.route("GET", "/feed.json", ScriptedResponse::gzip(plain));
    core::URLSession session;
    for (bool callerHeader : {false, true}) {
        CompletionProbe probe;
        auto get = request("/feed.json");
        if (callerHeader) {
            get.addValue("gzip", "Accept-Encoding");
        }
        session.dataTask(get, probe.handler(session))->resume();
        const auto call = probe.wait();
        EXPECT_FALSE(call.error);
        EXPECT_EQ(call.data, plain);
    }
    const auto received = server.requests();
    ASSERT_EQ(received.size(), 2u);
    // Only the second request set the field, so the server must see exactly the caller's value,
    // not the session's default list.
    EXPECT_EQ(received[1].headers.value("Accept-Encoding"), "gzip");
}

// HTTP error statuses are not load errors: a 404 arrives as a response with its body and no error,
// and a 201 with no body still yields data.
TEST_F(URLSessionTest, DeliversErrorStatusesAsResponses) {
    server.route("GET", "/missing", ScriptedResponse::text(404, "not here"));
    server.route("POST", "/created", ScriptedResponse::text(201, ""));
    core::URLSession session;
    CompletionProbe notFound;
    session.dataTask(request("/missing"), notFound.handler(session))->resume();
    const auto call = notFound.wait();
    EXPECT_FALSE(call.error);
    ASSERT_TRUE(call.response);
    EXPECT_EQ(call.response->statusCode(), 404);
    EXPECT_EQ(call.data, "not here");

    CompletionProbe created;
    auto post = request("/created");
    post.httpMethod = "POST";
    session.dataTask(post, created.handler(session))->resume();
    const auto createdCall = created.wait();
    EXPECT_FALSE(createdCall.error);
    EXPECT_EQ(createdCall.response->statusCode(), 201);
    EXPECT_EQ(createdCall.data, "") << "an empty body is data, not its absence";
}

// The 302 carries a relative Location. The handler sees only the final body, and the response URL
// is the target, not the URL first requested.
TEST_F(URLSessionTest, FollowsRedirectionsToTheFinalResponse) {
    server.route("GET", "/old", ScriptedResponse::text(302, "moved").header("Location", "/new"));
    server.route("GET", "/new", ScriptedResponse::text(200, "here"));
    core::URLSession session;
    CompletionProbe probe;
    session.dataTask(request("/old"), probe.handler(session))->resume();
    const auto call = probe.wait();
    EXPECT_EQ(call.data, "here");
    EXPECT_EQ(call.response->url(), server.url("/new"));
}

TEST_F(URLSessionTest, DelegateGetsResponseThenChunksInOrderThenOneCompletion) {
    // Each chunk leaves the server only once the delegate has seen the one before, so the
    // chunks cannot merge on the way.
    const std::vector<std::string> chunks = {std::string(1000, 'a'), std::string(70000, 'b'), "c",
                                             std::string(3000, 'd')};
    auto response = ScriptedResponse::chunked(chunks, "application/json");
    // Cumulative chunk ends: with sizes 1000, 70000, 1 and 3000 these are 1000, 71000, 71001 and
    // 74001.
    std::vector<std::size_t> boundaries;
    std::size_t total = 0;
    for (const auto& chunk : chunks) {
        response.chunkGates.push_back(std::make_shared<Gate>());
        total += chunk.size();
        boundaries.push_back(total);
    }
    // Only the first chunk may leave at once; each later gate is opened from onData.
    response.chunkGates[0]->open();
    const auto gates = response.chunkGates;
    server.route("GET", "/world.json", response);

    auto delegate = std::make_shared<RecordingDelegate>();
    std::vector<std::size_t> progress;
    delegate->onData = [&](std::size_t received) {
        progress.push_back(received);
        // Opens gate i+1 when the running total equals the end of chunk i. Totals 1000, 71000 and
        // 71001 open gates 1, 2 and 3; the last end, 74001, has no gate after it and opens
        // nothing.
        for (std::size_t i = 0; i + 1 < boundaries.size(); ++i) {
            if (received == boundaries[i]) {
                gates[i + 1]->open();
            }
        }
    };
    core::URLSession session(core::URLSessionConfiguration::defaultConfiguration(), delegate);
    session.dataTask(request("/world.json"))->resume();
    ASSERT_TRUE(delegate->waitForCompletion());

    EXPECT_EQ(countedEvents(delegate->events()),
              (std::vector<std::string>{"response 200", "data", "complete"}));
    EXPECT_EQ(delegate->body(), chunks[0] + chunks[1] + chunks[2] + chunks[3]);
    EXPECT_TRUE(delegate->allOnDelegateQueue());
    // Drained before progress is read, since onData appends to it from the delegate queue and any
    // callback still queued must run first.
    session.delegateQueue().drain();
    // Delivery paused at each of the four chunk ends, so there is at least one progress value per
    // chunk.
    ASSERT_GE(progress.size(), chunks.size());
    for (std::size_t i = 0; i < boundaries.size(); ++i) {
        EXPECT_NE(std::find(progress.begin(), progress.end(), boundaries[i]), progress.end())
            << "delivery paused at the end of chunk " << i;
    }
    // Received totals must only grow from one data event to the next.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

// Both answering the response with cancel and dropping the disposition handler unanswered must end
// the task with one cancelled completion and no data events.
TEST_F(URLSessionTest, RefusingTheResponseCompletesOnceAsCancelled) {
    server.route("GET", "/big", ScriptedResponse::text(200, std::string(100000, 'z')));
    for (auto answer : {RecordingDelegate::Answer::cancel, RecordingDelegate::Answer::drop}) {
        auto delegate = std::make_shared<RecordingDelegate>();
        delegate->answer = answer;
        auto session = std::make_unique<core::URLSession>(
            core::URLSessionConfiguration::defaultConfiguration(), delegate);
        auto task = session->dataTask(request("/big"));
        task->resume();
        ASSERT_TRUE(delegate->waitForCompletion());
        // Anything late would have been queued before the session's queue is torn down.
        session->delegateQueue().drain();
        // The session is destroyed before the events are read, so anything it delivers on teardown
        // would also show in the list.
        session.reset();
        EXPECT_EQ(delegate->events(), (std::vector<std::string>{"response 200", "complete -999"}))
            << (answer == RecordingDelegate::Answer::cancel ? "cancel" : "handler dropped");
        EXPECT_EQ(task->state(), core::URLSessionDataTask::State::completed);
    }
}

// The delegate keeps the disposition handler, so the session must hold back body and completion
// until it is called. The handler is then called from the test thread, and a 204 reply with no
// body must still complete, with an empty body.
TEST_F(URLSessionTest, BodyWaitsForAnAnswerGivenLaterFromAnotherThread) {
    server.route("GET", "/body", ScriptedResponse::text(200, "payload"));
    server.route("GET", "/empty", ScriptedResponse::text(204, ""));
    for (const char* path : {"/body", "/empty"}) {
        auto delegate = std::make_shared<RecordingDelegate>();
        delegate->answer = RecordingDelegate::Answer::keep;
        core::URLSession session(core::URLSessionConfiguration::defaultConfiguration(), delegate);
        session.dataTask(request(path))->resume();
        ASSERT_TRUE(delegate->waitForEvents(1));
        session.delegateQueue().drain();
        // After the drain only the response event may exist; any body or completion before the
        // answer would make the count larger than 1.
        EXPECT_EQ(delegate->events().size(), 1u) << path << ": nothing before the answer";
        auto handler = delegate->takeKeptHandler();
        ASSERT_TRUE(handler);
        handler(core::ResponseDisposition::allow);
        ASSERT_TRUE(delegate->waitForCompletion());
        EXPECT_EQ(delegate->events().back(), "complete") << path;
        EXPECT_EQ(delegate->body(), std::string(path) == "/body" ? "payload" : "");
    }
}

// Three ways a connection can end early: after the headers, partway through a declared 5000-byte
// body, and within a chunked body. Each must fail with networkConnectionLost and no data.
TEST_F(URLSessionTest, ADroppedConnectionIsALostConnection) {
    server.route("GET", "/after-headers", ScriptedResponse::droppedAfterHeaders(5000));
    server.route("GET", "/mid-body",
                 ScriptedResponse::droppedMidBody(std::string(5000, 'm'), 1200));
    auto chunkedDrop = ScriptedResponse::chunked({"[1,", "2,"});
    chunkedDrop.delivery = ScriptedResponse::Delivery::chunkedThenDrop;
    server.route("GET", "/chunked", chunkedDrop);

    for (const char* path : {"/after-headers", "/mid-body", "/chunked"}) {
        core::URLSession session;
        CompletionProbe probe;
        session.dataTask(request(path), probe.handler(session))->resume();
        const auto call = probe.wait();
        ASSERT_TRUE(call.error) << path;
        EXPECT_EQ(call.error->code, core::url_error::networkConnectionLost) << path;
        EXPECT_EQ(call.error->domain, core::kURLErrorDomain);
        EXPECT_FALSE(call.data) << path;

        // The delegate form sees the response first, then the failure.
        auto delegate = std::make_shared<RecordingDelegate>();
        core::URLSession delegated(core::URLSessionConfiguration::defaultConfiguration(), delegate);
        delegated.dataTask(request(path))->resume();
        ASSERT_TRUE(delegate->waitForCompletion()) << path;
        const auto events = countedEvents(delegate->events());
        EXPECT_EQ(events.front(), "response 200") << path;
        EXPECT_EQ(events.back(), "complete -1005") << path;
    }
}

TEST_F(URLSessionTest, AddressesThatCannotBeLoadedFailWithTheirCode) {
    // The port of a server already destroyed, so connecting to it is expected to fail.
    int closedPort = 0;
    {
        LoopbackServer gone;
        closedPort = gone.port();
    }
    struct Case {
        std::string url;
        long code;
    };
    // One case for each error: the closed port, a URL with no host, and a scheme other than http.
    const Case cases[] = {
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/",
         core::url_error::cannotConnectToHost},
        {"http:///no-host", core::url_error::badURL},
        {"ftp://127.0.0.1/file", core::url_error::unsupportedURL},
    };
    core::URLSession session;
    for (const auto& [text, code] : cases) {
        CompletionProbe probe;
        // fromString is dereferenced without a check, so each case's text must still parse as a
        // URL even though loading it fails.
        session.dataTask(core::URLRequest(*core::URL::fromString(text)), probe.handler(session))
            ->resume();
        const auto call = probe.wait();
        ASSERT_TRUE(call.error) << text;
        EXPECT_EQ(call.error->code, code) << text;
        // The failing URL string in userInfo must equal the text the case gave, not a rewritten
        // form.
        EXPECT_EQ(call.error->userInfo.at(core::kURLErrorFailingURLStringKey), text);
        EXPECT_FALSE(call.response) << text;
    }
}

// Cancelling a running task twice still completes it once, as cancelled; a task cancelled before
// resume also completes as cancelled and never reaches the server.
TEST_F(URLSessionTest, CancelCompletesOnceWithCancelled) {
    auto hold = std::make_shared<Gate>();
    auto held = ScriptedResponse::text(200, "late");
    held.holdUntil = hold;
    server.route("GET", "/slow", held);
    core::URLSession session;

    CompletionProbe running;
    auto task = session.dataTask(request("/slow"), running.handler(session));
    task->resume();
    // Waits until the server holds the request, so the cancel reaches a transfer already in
    // flight.
    ASSERT_TRUE(server.waitForRequests(1));
    task->cancel();
    task->cancel();
    const auto call = running.wait();
    ASSERT_TRUE(call.error);
    EXPECT_EQ(call.error->code, core::url_error::cancelled);
    EXPECT_EQ(call.error->localizedDescription, "cancelled");

    CompletionProbe suspended;
    auto never = session.dataTask(request("/slow"), suspended.handler(session));
    never->cancel();
    never->resume();
    EXPECT_EQ(suspended.wait().error->code, core::url_error::cancelled);

    // Releasing the held reply and draining the queue gives any late completion its chance to run,
    // so counts of one show that none came.
    hold->open();
    session.delegateQueue().drain();
    EXPECT_EQ(running.count(), 1u);
    EXPECT_EQ(suspended.count(), 1u);
    EXPECT_EQ(server.requests().size(), 1u) << "a cancelled task never starts";
}

// Destroys a session with two transfers held by the server, one with a handler and one for the
// delegate: the handler must be released without being called, and the delegate must receive
// nothing.
TEST_F(URLSessionTest, DestroyingTheSessionDropsInFlightCompletions) {
    auto hold = std::make_shared<Gate>();
    auto held = ScriptedResponse::text(200, "late");
    held.holdUntil = hold;
    server.route("GET", "/slow", held);

    auto probe = std::make_shared<CompletionProbe>();
    auto delegate = std::make_shared<RecordingDelegate>();
    auto session = std::make_unique<core::URLSession>(
        core::URLSessionConfiguration::defaultConfiguration(), delegate);
    auto handler = probe->handler(*session);
    session
        ->dataTask(request("/slow"),
                   [probe, handler](auto data, auto response, auto error) {
                       handler(std::move(data), std::move(response), std::move(error));
                   })
        ->resume();
    session->dataTask(request("/slow"))->resume();
    ASSERT_TRUE(server.waitForRequests(2));
    std::weak_ptr<CompletionProbe> kept = probe;
    probe.reset();

    session.reset();
    // Checked while the server still holds both replies, so the closure was released by the
    // session's destruction and not by a finished load.
    EXPECT_TRUE(kept.expired()) << "the completion was released unrun";
    hold->open();

    // A later load on a new session goes through the same network thread, after the
    // dropped transfers' replies.
    core::URLSession next;
    CompletionProbe after;
    next.dataTask(request("/slow"), after.handler(next))->resume();
    EXPECT_EQ(after.wait().data, "late");
    // By the time the new load has finished, any stray event for the old delegate would have
    // arrived.
    EXPECT_TRUE(delegate->events().empty());
}

// A completion handler resets the unique_ptr that owns its own session. The other task, still held
// by the server, must not then call its handler, even after its reply is released.
TEST_F(URLSessionTest, ACompletionMayDestroyItsOwnSession) {
    server.route("GET", "/a", ScriptedResponse::text(200, "a"));
    auto hold = std::make_shared<Gate>();
    auto held = ScriptedResponse::text(200, "b");
    held.holdUntil = hold;
    server.route("GET", "/b", held);

    auto session = std::make_unique<core::URLSession>();
    CompletionProbe other;
    session->dataTask(request("/b"), other.handler(*session))->resume();
    ASSERT_TRUE(server.waitForRequests(1));

    std::mutex mutex;
    std::condition_variable done;
    bool destroyed = false;
    session
        ->dataTask(request("/a"),
                   [&](auto, auto, auto) {
                       session.reset();
                       std::lock_guard lock(mutex);
                       destroyed = true;
                       done.notify_all();
                   })
        ->resume();
    std::unique_lock lock(mutex);
    // Waits at most kPatience for the handler that destroyed the session.
    ASSERT_TRUE(done.wait_for(lock, kPatience, [&] { return destroyed; }));
    lock.unlock();
    hold->open();
    // The session is gone before the gate opens, so the other handler must not have run.
    EXPECT_EQ(other.count(), 0u);
}

// The session holds its delegate from the moment a task exists: after the test drops its reference
// the delegate survives, and it is released once the task completes and the queue drains.
TEST_F(URLSessionTest, KeepsItsDelegateAliveWhileATaskRuns) {
    server.route("GET", "/x", ScriptedResponse::text(200, "x"));
    auto delegate = std::make_shared<RecordingDelegate>();
    std::weak_ptr<RecordingDelegate> watch = delegate;
    core::URLSession session(core::URLSessionConfiguration::defaultConfiguration(), delegate);
    auto task = session.dataTask(request("/x"));
    // A copy of the completion signal, so the test can wait on it without holding the delegate.
    const auto completed = delegate->completed;
    delegate.reset();
    EXPECT_FALSE(watch.expired());
    task->resume();
    ASSERT_TRUE(completed->waitFor(kPatience));
    session.delegateQueue().drain();
    EXPECT_TRUE(watch.expired()) << "released once the task has completed";
}

// Three sessions in turn, each destroyed after its load, against a server that counts connections:
// three requests must share one connection.
TEST(URLSessionConnections, ConnectionsOutliveTheSessionThatOpenedThem) {
    // The application makes a session for each feed download: the next one reuses the
    // connection rather than open another to a server that keeps it alive.
    KeepAliveServer server;
    for (int round = 0; round < 3; ++round) {
        core::URLSession session;
        CompletionProbe probe;
        session.dataTask(server.request("/"), probe.handler(session))->resume();
        EXPECT_EQ(probe.wait().data, "ok");
    }
    EXPECT_EQ(server.requestCount(), 3);
    EXPECT_EQ(server.connections(), 1);
}
