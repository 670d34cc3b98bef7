// The URL session against peers that misbehave: odd replies, bodies that inflate without
// end, redirections that step down from https or never end, requests curl refuses.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/error.hpp"
#include "platform/core/log.hpp"
#include "platform/core/redirect_policy.hpp"
#include "platform/core/url_session.hpp"
#include "tests/platform/core/url_session_probes.hpp"
#include "tests/support/loopback_server.hpp"
#include "tests/support/raw_http_server.hpp"

namespace core = platform::core;
using riri::testing::LoopbackServer;
using riri::testing::RawHTTPServer;
using riri::testing::ScriptedResponse;
using riri::testing::url_session::CompletionProbe;
using riri::testing::url_session::kPatience;
using riri::testing::url_session::RecordingDelegate;

namespace {

// The default configuration with only the body limit changed, in bytes.
core::URLSessionConfiguration limitedTo(std::uint64_t maximumBodyLength) {
    auto configuration = core::URLSessionConfiguration::defaultConfiguration();
    configuration.maximumBodyLength = maximumBodyLength;
    return configuration;
}

}  // namespace

// Reads a reply the way libcurl does: a second status-like line after the first is just a field
// line, so the status stays 500 and the fields after it are kept. After a 103 interim reply,
// status and fields come from the 200 that follows, and the interim Link field does not appear.
TEST(URLSessionReplies, StatusAndFieldsComeFromTheFinalReplyAsLibcurlReadsIt) {
    struct Case {
        const char* name;
        std::string reply;
        int status;
        std::string body;
        const char* presentField;
        const char* absentField;
    };
    const Case cases[] = {
        {"a field line that looks like a status line",
         "HTTP/1.1 500 Internal Server Error\r\nHTTP/1.1 200 OK: x\r\nX-Kept: yes\r\n"
         "Content-Length: 4\r\nConnection: close\r\n\r\nfail",
         500, "fail", "X-Kept", nullptr},
        {"an interim reply before the real one",
         "HTTP/1.1 103 Early Hints\r\nLink: </style.css>\r\n\r\n"
         "HTTP/1.1 200 OK\r\nX-Final: yes\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok",
         200, "ok", "X-Final", "Link"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Each case gets a raw server that returns its reply text for any request; it serves both
        // the handler form and the delegate form.
        RawHTTPServer server([&](const std::string&) { return testCase.reply; });
        core::URLSession session;
        CompletionProbe probe;
        session.dataTask(core::URLRequest(server.url("/")), probe.handler(session))->resume();
        const auto call = probe.wait();
        ASSERT_FALSE(call.error) << call.error->code;
        ASSERT_TRUE(call.response);
        EXPECT_EQ(call.response->statusCode(), testCase.status);
        EXPECT_EQ(call.data, testCase.body);
        EXPECT_TRUE(call.response->value(testCase.presentField));
        if (testCase.absentField != nullptr) {
            EXPECT_FALSE(call.response->value(testCase.absentField));
        }

        // The delegate form is handed the same response before the body.
        auto delegate = std::make_shared<RecordingDelegate>();
        core::URLSession delegateSession(core::URLSessionConfiguration::defaultConfiguration(),
                                         delegate);
        delegateSession.dataTask(core::URLRequest(server.url("/")))->resume();
        ASSERT_TRUE(delegate->waitForCompletion());
        EXPECT_EQ(delegate->events().front(), "response " + std::to_string(testCase.status));
        EXPECT_EQ(delegate->body(), testCase.body);
    }
}

// A status too large for any integer must fail the load, while an oversized Content-Length must
// not. The length is then reported as -1 and the two body bytes still arrive.
TEST(URLSessionReplies, NumbersBeyondAnyBoundAreNeverTakenAsNumbers) {
    struct Case {
        std::string reply;
        bool fails;
    };
    const Case cases[] = {
        {"HTTP/1.1 99999999999999999999 OK\r\nContent-Length: 2\r\n\r\nok", true},
        // The length is then unknown, and the body runs to the end of the connection.
        {"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\nok", false},
    };
    for (const auto& testCase : cases) {
        // Copied out of the case so the checks below read a plain bool.
        const bool fails = testCase.fails;
        SCOPED_TRACE(testCase.reply);
        RawHTTPServer server([&](const std::string&) { return testCase.reply; });
        core::URLSession session;
        CompletionProbe probe;
        session.dataTask(core::URLRequest(server.url("/")), probe.handler(session))->resume();
        const auto call = probe.wait();
        EXPECT_EQ(call.error.has_value(), fails);
        if (!fails) {
            ASSERT_TRUE(call.response);
            EXPECT_EQ(call.response->expectedContentLength(), -1);
            EXPECT_EQ(call.data, "ok");
        }
    }
}

// A 300 KiB run of characters, first as a field value and then as the reason phrase, must each
// fail as badServerResponse.
TEST(URLSessionReplies, AHeaderLineTooLongToKeepIsABadServerResponse) {
    const std::string longLine(300 * 1024, 'x');
    const std::string replies[] = {
        "HTTP/1.1 200 OK\r\nX-Long: " + longLine + "\r\nContent-Length: 2\r\n\r\nok",
        "HTTP/1.1 200 " + longLine + "\r\nContent-Length: 2\r\n\r\nok",
    };
    for (const auto& reply : replies) {
        // Only the first 24 characters go into the trace, so a failure does not print the 300 KiB
        // line.
        SCOPED_TRACE(reply.substr(0, 24));
        RawHTTPServer server([&](const std::string&) { return reply; });
        core::URLSession session;
        CompletionProbe probe;
        session.dataTask(core::URLRequest(server.url("/")), probe.handler(session))->resume();
        const auto call = probe.wait();
        ASSERT_TRUE(call.error);
        EXPECT_EQ(call.error->code, core::url_error::badServerResponse);
    }
}

// The 302 carries X-Old; the 200 reached by following it must not inherit that field.
TEST(URLSessionReplies, ARedirectionsFieldsDoNotReachTheFinalResponse) {
    LoopbackServer server;
    server.route(
        "GET", "/old",
        ScriptedResponse::text(302, "moved").header("Location", "/new").header("X-Old", "1"));
    server.route("GET", "/new", ScriptedResponse::text(200, "here"));
    core::URLSession session;
    CompletionProbe probe;
    session.dataTask(core::URLRequest(server.url("/old")), probe.handler(session))->resume();
    const auto call = probe.wait();
    ASSERT_TRUE(call.response);
    EXPECT_EQ(call.response->statusCode(), 200);
    EXPECT_FALSE(call.response->value("X-Old"));
    EXPECT_EQ(call.data, "here");
}

TEST(URLSessionReplies, AReplyWithTooManyHeaderLinesIsABadServerResponse) {
    // Distinct names, as a hostile server would send to make each look-up scan them all.
    auto replyWithFields = [](int count) {
        std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n";
        for (int i = 0; i < count; ++i) {
            reply += "X-Field-" + std::to_string(i) + ": v" + std::to_string(i) + "\r\n";
        }
        return reply + "\r\nok";
    };
    struct Case {
        int fields;
        bool accepted;
    };
    // 900 distinct fields must be accepted; 23000 must fail as badServerResponse with no data.
    for (const auto& [fields, accepted] : {Case{900, true}, Case{23000, false}}) {
        SCOPED_TRACE(fields);
        RawHTTPServer server(
            [&, count = fields](const std::string&) { return replyWithFields(count); });
        core::URLSession session;
        CompletionProbe probe;
        session.dataTask(core::URLRequest(server.url("/")), probe.handler(session))->resume();
        const auto call = probe.wait();
        if (accepted) {
            ASSERT_FALSE(call.error) << call.error->code;
            ASSERT_TRUE(call.response);
            EXPECT_EQ(call.response->value("x-field-899"), "v899");
            // 902 is the 900 X-Field lines plus Content-Length and Connection.
            EXPECT_EQ(call.response->headers().size(), 902u);
            EXPECT_EQ(call.data, "ok");
        } else {
            ASSERT_TRUE(call.error);
            EXPECT_EQ(call.error->code, core::url_error::badServerResponse);
            EXPECT_FALSE(call.data);
        }
    }
}

// kLimit is 1 MiB. A gzip body inflating to 64 MiB must fail as dataLengthExceedsMaximum with no
// data but with its 200 response, while a body of exactly 1 MiB must pass.
TEST(URLSessionBodyLimit, AnInflatingBodyStopsAtTheLimitInBothForms) {
    constexpr std::uint64_t kLimit = 1 << 20;
    LoopbackServer server;
    // 64 MiB of zeros: a few kilobytes on the wire.
    server.route("GET", "/bomb", ScriptedResponse::gzip(std::string(64u << 20, '\0')));
    server.route("GET", "/full", ScriptedResponse::gzip(std::string(kLimit, 'a')));

    // Captures log output for the rest of the test so the warning text can be checked.
    core::ScopedLogCapture log;
    core::URLSession session(limitedTo(kLimit));
    CompletionProbe bomb;
    session.dataTask(core::URLRequest(server.url("/bomb?token=secret")), bomb.handler(session))
        ->resume();
    const auto bombCall = bomb.wait();
    ASSERT_TRUE(bombCall.error);
    EXPECT_EQ(bombCall.error->code, core::url_error::dataLengthExceedsMaximum);
    EXPECT_FALSE(bombCall.data);
    ASSERT_TRUE(bombCall.response);
    EXPECT_EQ(bombCall.response->statusCode(), 200);
    EXPECT_TRUE(log.contains("body limit", core::LogLevel::warning));
    // The warning must leave out the query value of the URL that failed.
    EXPECT_FALSE(log.contains("secret")) << "a query may carry identifiers";

    CompletionProbe full;
    session.dataTask(core::URLRequest(server.url("/full")), full.handler(session))->resume();
    const auto fullCall = full.wait();
    EXPECT_FALSE(fullCall.error) << "a body of exactly the limit is whole";
    EXPECT_EQ(fullCall.data.value_or("").size(), kLimit);

    auto delegate = std::make_shared<RecordingDelegate>();
    core::URLSession delegateSession(limitedTo(kLimit), delegate);
    delegateSession.dataTask(core::URLRequest(server.url("/bomb")))->resume();
    ASSERT_TRUE(delegate->waitForCompletion());
    // In the delegate form the same body ends with the -1103 completion, after at most kLimit
    // bytes were handed over.
    EXPECT_EQ(delegate->events().back(), "complete -1103");
    EXPECT_LE(delegate->body().size(), kLimit);
}

TEST(URLSessionBodyLimit, TheDefaultIsGenerousForAFeedYetBounded) {
    const auto configuration = core::URLSessionConfiguration::defaultConfiguration();
    // The default limit must lie between 64 MiB and 1 GiB, both included.
    EXPECT_GE(configuration.maximumBodyLength, std::uint64_t{64} << 20);
    EXPECT_LE(configuration.maximumBodyLength, std::uint64_t{1} << 30);
}

TEST(URLSessionRedirects, StopAfterABoundedCount) {
    LoopbackServer server;
    // A path that redirects to itself must end with httpTooManyRedirects after at most 17
    // requests.
    server.route("GET", "/loop", ScriptedResponse::text(302, "").header("Location", "/loop"));
    core::URLSession session;
    CompletionProbe probe;
    session.dataTask(core::URLRequest(server.url("/loop")), probe.handler(session))->resume();
    const auto call = probe.wait();
    ASSERT_TRUE(call.error);
    EXPECT_EQ(call.error->code, core::url_error::httpTooManyRedirects);
    EXPECT_LE(server.requests().size(), 17u);
}

TEST(URLSessionRedirects, NeverStepDownFromHttpsOffThisMachine) {
    const auto https = *core::URL::fromString("https://feeds.example/quakes?x=1");
    const auto http = *core::URL::fromString("http://feeds.example/quakes");
    struct Case {
        // A reference to one of the two URLs above, which outlive the case table.
        const core::URL& from;
        std::string_view location;
        bool follows;
    };
    const Case cases[] = {
        {https, "https://mirror.example/quakes", true},
        {https, "/other", true},
        {https, "//mirror.example/quakes", true},
        {https, "http://feeds.example/quakes", false},
        {https, "  HTTP://feeds.example/quakes", false},
        {https, "http://feeds.example/a b", false},  // not a URL here, yet plain http
        {https, "http://127.0.0.1:8080/quakes", true},
        {https, "http://localhost/quakes", true},
        {https, "http://[::1]/quakes", true},
        {https, "http://127.0.0.1.example/quakes", false},
        {https, "http://128.0.0.1/quakes", false},
        {http, "http://mirror.example/quakes", true},
        {http, "https://mirror.example/quakes", true},
    };
    for (const auto& [from, location, follows] : cases) {
        EXPECT_EQ(core::redirectMayFollow(from, location), follows) << location;
    }
}

// A POST answered with 307 to another host name must not be followed when
// followsRedirectsToOtherHosts is false, and then fails as badServerResponse. When the flag is
// true, the redirection reaches the target with the original body.
TEST(URLSessionRedirects, ARequestWithCredentialsFollowsNoRedirectionToAnotherHost) {
    // Both ends are this machine, under two host names: "127.0.0.1" and "localhost".
    LoopbackServer target;
    target.route("POST", "/token", ScriptedResponse::text(200, "kept"));
    const std::string port = std::to_string(target.port());
    struct Case {
        const char* location;
        bool followsRedirectsToOtherHosts;
        bool reachesTarget;
    };
    const Case cases[] = {
        {"http://localhost:", false, false},
        {"http://LOCALHOST:", true, true},
        {"http://127.0.0.1:", false, true},  // the same host, on another port
    };
    for (const auto& [location, followsOtherHosts, reachesTarget] : cases) {
        SCOPED_TRACE(location);
        // The target lives across all cases, so each case compares against the count taken before
        // it.
        const std::size_t before = target.requests().size();
        // The Location is the case's scheme and host followed by the target's port and "/token".
        RawHTTPServer redirecting([&, to = std::string(location)](const std::string&) {
            return "HTTP/1.1 307 Temporary Redirect\r\nLocation: " + to + port +
                   "/token\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        });
        core::URLRequest request(redirecting.url("/register"));
        request.httpMethod = "POST";
        request.httpBody = R"({"token":"push-token","udid":"DEVICE-1"})";
        request.followsRedirectsToOtherHosts = followsOtherHosts;
        core::URLSession session;
        CompletionProbe probe;
        session.dataTask(request, probe.handler(session))->resume();
        const auto call = probe.wait();
        EXPECT_EQ(target.requests().size(), before + (reachesTarget ? 1 : 0));
        if (reachesTarget) {
            ASSERT_FALSE(call.error) << call.error->code;
            EXPECT_EQ(call.data, "kept");
            // The 307 keeps the POST body across the redirection.
            EXPECT_EQ(target.requests().back().body, *request.httpBody);
        } else {
            ASSERT_TRUE(call.error);
            EXPECT_EQ(call.error->code, core::url_error::badServerResponse);
        }
    }
}

// A 9,000,000-character path parses as a URL but is refused when the transfer is set up. It must
// complete once with badURL, send nothing to the server, leave the task completed and log a
// "cannot set up" warning.
TEST(URLSessionSetup, ARequestCurlRefusesCompletesOnceWithAnError) {
    LoopbackServer server;
    // Longer than curl takes for an address.
    const auto url = core::URL::fromString(server.baseURL() + "/" + std::string(9'000'000, 'a'));
    ASSERT_TRUE(url);
    core::ScopedLogCapture log;
    core::URLSession session;
    CompletionProbe probe;
    auto task = session.dataTask(core::URLRequest(*url), probe.handler(session));
    task->resume();
    const auto call = probe.wait();
    ASSERT_TRUE(call.error);
    EXPECT_EQ(call.error->code, core::url_error::badURL);
    // Drained so that a second completion, if one were queued, would be counted.
    session.delegateQueue().drain();
    EXPECT_EQ(probe.count(), 1u);
    EXPECT_EQ(task->state(), core::URLSessionDataTask::State::completed);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(log.contains("cannot set up", core::LogLevel::warning));
}
