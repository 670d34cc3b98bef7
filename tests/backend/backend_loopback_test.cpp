// The client against a real HTTP server on the loopback interface: what only a real
// transfer shows (headers on the wire, gzip, bodies in network-sized pieces, failures of the
// connection itself).

#include <gtest/gtest.h>

#include <thread>

#include "backend/network_activity.hpp"
#include "backend/riridodori_service.hpp"
#include "model/constants.hpp"
#include "platform/core/url_session.hpp"
#include "tests/backend/backend_fixture.hpp"
#include "tests/support/loopback_server.hpp"
#include "tests/support/notification_recorder.hpp"
#include "tests/support/raw_http_server.hpp"

namespace riri {
namespace {

using platform::core::Error;
using platform::core::URLResponse;
using platform::core::URLSessionDataDelegate;
using platform::core::URLSessionDataTask;
using platform::core::URLSessionProtocol;
using testing::BackendProbe;
using testing::BackendTest;
using testing::Gate;
using testing::JSONProbe;
using testing::LoopbackServer;
using testing::NotificationRecorder;
using testing::RawHTTPServer;
using testing::ScriptedResponse;

/// Stands between a real session and the service: passes every delegate call on and opens a
/// gate once the task has really ended, so a test can check that nothing came after the
/// completion.
class TaskEndProbe final : public URLSessionDataDelegate {
  public:
    explicit TaskEndProbe(std::weak_ptr<URLSessionDataDelegate> target)
        : target_(std::move(target)) {}

    void didReceiveResponse(URLSessionProtocol& session, URLSessionDataTask& task,
                            const URLResponse& response, ResponseHandler handler) override {
        if (auto target = target_.lock()) {
            target->didReceiveResponse(session, task, response, std::move(handler));
        }
    }
    void didReceiveData(URLSessionProtocol& session, URLSessionDataTask& task,
                        std::string_view data) override {
        if (auto target = target_.lock()) {
            target->didReceiveData(session, task, data);
        }
        std::lock_guard lock(mutex_);
        received_ += data.size();
        arrived_.notify_all();
    }
    /// Waits until the service has been handed `count` body bytes (bounded, so that a broken
    /// transfer fails the test instead of hanging it).
    bool waitForBytes(std::size_t count) {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, std::chrono::seconds(20),
                                 [&] { return received_ >= count; });
    }
    void didCompleteWithError(URLSessionProtocol& session, URLSessionDataTask& task,
                              const std::optional<Error>& error) override {
        if (auto target = target_.lock()) {
            target->didCompleteWithError(session, task, error);
        }
        ended.open();
    }

    Gate ended;

  private:
    std::weak_ptr<URLSessionDataDelegate> target_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::size_t received_ = 0;
};

class BackendLoopbackTest : public BackendTest {
  protected:
    /// Real sessions whose delegate calls pass through `probe_`.
    WebServiceOptions realOptions(double resourceTimeout = WebServiceOptions().resourceTimeout) {
        WebServiceOptions options;
        options.bundle = &bundle();
        options.resourceTimeout = resourceTimeout;
        options.sessionFactory = [this, configuration = options.sessionConfiguration()](
                                     std::weak_ptr<URLSessionDataDelegate> delegate) {
            probe_ = std::make_shared<TaskEndProbe>(std::move(delegate));
            return std::make_shared<platform::core::URLSession>(configuration, probe_,
                                                                "loopback-test");
        };
        return options;
    }

    std::shared_ptr<RiridodoriService> apiService(
        std::optional<std::string> baseURL = std::nullopt,
        double resourceTimeout = WebServiceOptions().resourceTimeout) {
        return RiridodoriService::create(RiridodoriConfiguration::fromBaseURL(
                                             baseURL.value_or(server_.baseURL()) + "/quakeapi/v3/"),
                                         realOptions(resourceTimeout));
    }

    /// Downloads "/world.json" with the world list's progress notification; returns the
    /// progress values in order once the task has ended and the main queue has run.
    std::vector<float> download(BackendProbe& probe) {
        NotificationRecorder recorder({LOADPROGRESS_NOTIFICATION});
        auto service = RiridodoriService::create(
            RiridodoriConfiguration::fromBaseURL(server_.baseURL(), "world.json",
                                                 std::string(LOADPROGRESS_NOTIFICATION)),
            realOptions());
        service->runQuery(probe.completion());
        EXPECT_TRUE(probe.wait());
        probe_->ended.wait();
        runUntilIdle();
        return recorder.progressValues();
    }

    /// Serves "/world.json" as a JSON array of `chunks` x 50,000 bytes, each chunk held until
    /// the test releases it, and checks the progress posted after each chunk: 0.2 per chunk
    /// up to 0.8, then 0.8 until the end, then 1.0.
    void checkProgressChunkByChunk(std::size_t chunks) {
        constexpr std::size_t kChunk = 50000;
        std::vector<std::string> pieces(chunks, std::string(kChunk, ' '));
        pieces.front().front() = '[';
        pieces.back().back() = ']';
        ScriptedResponse response = ScriptedResponse::chunked(pieces, "application/json");
        for (std::size_t i = 0; i < chunks; ++i) {
            response.chunkGates.push_back(std::make_shared<Gate>());
        }
        server_.route("GET", "/world.json", response);

        NotificationRecorder recorder({LOADPROGRESS_NOTIFICATION});
        auto lastValue = [&recorder] {
            const auto records = recorder.records();
            return records.empty() ? -1.0f : records.back().objectAs<float>().value_or(-1.0f);
        };
        auto progressAfter = [](std::size_t index) {
            return std::min(0.2f * static_cast<float>(index + 1), 0.8f);
        };
        BackendProbe probe;
        // Kept here: the probe between session and service does not hold the service.
        auto service = RiridodoriService::create(
            RiridodoriConfiguration::fromBaseURL(server_.baseURL(), "world.json",
                                                 std::string(LOADPROGRESS_NOTIFICATION)),
            realOptions());
        service->runQuery(probe.completion());
        for (std::size_t i = 0; i < chunks; ++i) {
            response.chunkGates[i]->open();
            ASSERT_TRUE(probe_->waitForBytes((i + 1) * kChunk));
            runUntilIdle();
            if (i + 1 < chunks) {  // the last chunk may be followed by the end at once
                EXPECT_FLOAT_EQ(lastValue(), progressAfter(i)) << "after chunk " << i + 1;
            }
        }
        ASSERT_TRUE(probe.wait());
        probe_->ended.wait();
        runUntilIdle();
        const auto records = recorder.records();
        ASSERT_GE(records.size(), 3U);
        EXPECT_FLOAT_EQ(records.front().objectAs<float>().value_or(-1.0f), 0.00001f);
        EXPECT_FLOAT_EQ(records[records.size() - 2].objectAs<float>().value_or(-1.0f),
                        progressAfter(chunks - 1))
            << "after the last chunk";
        EXPECT_FLOAT_EQ(records.back().objectAs<float>().value_or(-1.0f), 1.0f);
        ASSERT_TRUE(probe.value());
        EXPECT_FALSE(probe.error());
        EXPECT_EQ(networkActivityCount(), 0);
    }

    LoopbackServer server_;
    std::shared_ptr<TaskEndProbe> probe_;
};

TEST_F(BackendLoopbackTest, HeadersUserAgentAndBodyOnTheWire) {
    // A name without escapes: the test server decodes %-escapes in the header values it
    // records (the escaping itself is checked on the request object).
    writeInfo("Riridodori", "2.5", "77");
    server_.route("POST", "/quakeapi/v3/event/..%2Fu%2FsetFilter%2F2",
                  ScriptedResponse::json(R"({"error":{"code":0},"result":[]})"));
    BackendProbe probe;
    apiService()->fetchEvent("../u/setFilter/2", probe.completion());
    ASSERT_TRUE(probe.wait());
    EXPECT_FALSE(probe.error());

    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 1U);
    const auto& request = requests.front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/quakeapi/v3/event/..%2Fu%2FsetFilter%2F2");
    EXPECT_EQ(request.headers.value("Content-Type"), "application/json");
    EXPECT_EQ(request.headers.value("Accept"), "application/json");
    EXPECT_EQ(request.headers.value("Accept-Encoding"), "gzip");
    EXPECT_EQ(request.headers.value("User-Agent"), "Riridodori/2.5(77)/I/DEVICE-1");
    auto body = platform::core::JsonValue::parse(request.body);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->toJsonString(),
              R"({"app":"riridodori","os":"I","udid":"DEVICE-1","ver":"2.5"})");
    runUntilIdle();
    EXPECT_EQ(networkActivityCount(), 0);
    EXPECT_EQ(indicatorFlags(), (std::vector<bool>{true, false}));
}

TEST_F(BackendLoopbackTest, GzipRepliesAreDecoded) {
    server_.route("POST", "/quakeapi/v3/event/8223",
                  ScriptedResponse::gzip(R"({"error":{"code":-5,"message":"no data"}})"));
    BackendProbe probe;
    apiService()->fetchEvent("8223", probe.completion());
    ASSERT_TRUE(probe.wait());
    ASSERT_TRUE(probe.value());
    EXPECT_EQ(probe.value()->error, -5);
    EXPECT_EQ(probe.value()->error_msg, "no data");
    EXPECT_EQ(errorAs<RiridodoriBackendError>(probe.error()), RiridodoriBackendError::noData);

    server_.route("GET", "/world.json",
                  ScriptedResponse::gzip("[" + std::string(150000, ' ') + "]"));
    BackendProbe feed;
    const auto values = download(feed);
    EXPECT_FALSE(feed.error());
    ASSERT_GE(values.size(), 3U);
    // Progress counts the decoded bytes.
    EXPECT_FLOAT_EQ(values[values.size() - 2], 150002.0f / 200000.0f * 0.8f);
}

TEST_F(BackendLoopbackTest, ProgressOfAHundredThousandBytes) {
    checkProgressChunkByChunk(2);
}

TEST_F(BackendLoopbackTest, ProgressOfThreeHundredThousandBytesStaysAtFourFifths) {
    checkProgressChunkByChunk(6);
}

TEST_F(BackendLoopbackTest, NotFoundCompletesOnceAndCountsNothing) {
    server_.route("GET", "/world.json", ScriptedResponse::text(404, std::string(50000, 'x')));
    BackendProbe probe;
    const auto values = download(probe);
    EXPECT_EQ(probe.calls(), 1);
    EXPECT_FALSE(probe.value());
    EXPECT_EQ(probe.error(), std::optional<ServiceError>(WebServiceError::status(404)));
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(networkActivityCount(), 0);
    EXPECT_TRUE(indicatorFlags().empty());
}

TEST_F(BackendLoopbackTest, AConnectionDroppedAfterTheResponse) {
    server_.route("GET", "/world.json",
                  ScriptedResponse::droppedMidBody("[" + std::string(99998, ' ') + "]", 30000));
    BackendProbe probe;
    const auto values = download(probe);
    EXPECT_EQ(probe.calls(), 1);
    EXPECT_FALSE(probe.value());
    auto error = errorAs<Error>(probe.error());
    ASSERT_TRUE(error) << "the platform's own error";
    EXPECT_EQ(error->domain, "NSURLErrorDomain");
    EXPECT_EQ(error->code, platform::core::url_error::networkConnectionLost);
    ASSERT_FALSE(values.empty());
    EXPECT_FLOAT_EQ(values.back(), 1.0f);
    EXPECT_EQ(networkActivityCount(), 0);
    EXPECT_EQ(indicatorFlags(), (std::vector<bool>{true, false}));
}

TEST_F(BackendLoopbackTest, ATrickleEndsInATimeOutAtTheResourceDeadline) {
    // The head at once, then one byte every 50 ms: never idle for the 60 s that a stalled
    // transfer may wait, so only the deadline of the whole transfer ends it (1 s here).
    const std::string head =
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100000\r\n\r\n";
    RawHTTPServer trickling(
        [&](const std::string&) { return head + "[" + std::string(99999, ' '); },
        {head.size(), std::chrono::milliseconds(50)});
    const std::string base = "http://127.0.0.1:" + std::to_string(trickling.port());
    constexpr double kDeadline = 1.0;

    BackendProbe feed;
    auto feedService = RiridodoriService::create(
        RiridodoriConfiguration::fromBaseURL(base, "world.json"), realOptions(kDeadline));
    feedService->runQuery(feed.completion());
    ASSERT_TRUE(feed.wait());
    EXPECT_EQ(errorAs<Error>(feed.error()).value_or(Error{}).code,
              platform::core::url_error::timedOut);

    BackendProbe request;
    apiService(base, kDeadline)->fetchEvent("8223", request.completion());
    ASSERT_TRUE(request.wait());
    EXPECT_EQ(errorAs<Error>(request.error()).value_or(Error{}).code,
              platform::core::url_error::timedOut);

    // The sessions the services make by themselves have a deadline too, and not of days.
    EXPECT_LE(WebServiceOptions().sessionConfiguration().timeoutIntervalForResource, 600.0);
    EXPECT_LE(WebServiceOptions::extension().sessionConfiguration().timeoutIntervalForResource,
              600.0);
}

TEST_F(BackendLoopbackTest, ARedirectionToAnotherHostIsRefusedWithTheDeviceIdAboard) {
    server_.route("POST", "/quakeapi/v3/event/8223",
                  ScriptedResponse::json(R"({"error":{"code":0},"result":[]})"));
    // "localhost" is the same machine under another host name.
    RawHTTPServer redirecting([&](const std::string&) {
        return "HTTP/1.1 307 Temporary Redirect\r\nLocation: http://localhost:" +
               std::to_string(server_.port()) +
               "/quakeapi/v3/event/8223\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    });
    BackendProbe probe;
    apiService("http://127.0.0.1:" + std::to_string(redirecting.port()))
        ->fetchEvent("8223", probe.completion());
    ASSERT_TRUE(probe.wait());
    EXPECT_FALSE(probe.value());
    EXPECT_EQ(errorAs<Error>(probe.error()).value_or(Error{}).code,
              platform::core::url_error::badServerResponse);
    EXPECT_TRUE(server_.requests().empty()) << "the body carries the device id";
}

TEST_F(BackendLoopbackTest, ABadPathFailsAtOnceWithoutTouchingTheServer) {
    JSONProbe feed;
    RiridodoriService::create(RiridodoriConfiguration::fromBaseURL(server_.baseURL(), "x"),
                              realOptions())
        ->downloadFeed("\xc3(.json", feed.completion());
    ASSERT_EQ(feed.calls(), 1);
    EXPECT_EQ(feed.thread(), std::this_thread::get_id());
    EXPECT_EQ(errorAs<Error>(feed.error()).value_or(Error{}).code, -1000);

    BackendProbe tone;
    apiService()->postWithCommonParameters("u/setAlertTone/sci fi", std::nullopt,
                                           tone.completion());
    ASSERT_EQ(tone.calls(), 1);
    EXPECT_EQ(tone.thread(), std::this_thread::get_id());
    auto error = errorAs<Error>(tone.error());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, -1000);
    EXPECT_EQ(error->localizedDescription,
              "There was a problem creating the request URL:\nu/setAlertTone/sci fi");

    runUntilIdle();
    EXPECT_TRUE(server_.requests().empty());
    EXPECT_TRUE(indicatorFlags().empty());
}

}  // namespace
}  // namespace riri
