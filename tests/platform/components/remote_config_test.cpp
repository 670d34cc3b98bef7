// Remote configuration fetched over the network from a peer that may not play fair.
#include "platform/components/remote_config.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "platform/core/main_queue.hpp"
#include "tests/platform/core/scoped_environment.hpp"
#include "tests/support/loopback_server.hpp"
#include "tests/support/main_queue_fixture.hpp"
#include "tests/support/raw_http_server.hpp"

namespace platform::components {
namespace {

using riri::testing::Gate;
using riri::testing::RawHTTPServer;

class RemoteConfigFetchTest : public riri::testing::MainQueueTest {
  protected:
    void SetUp() override {
        MainQueueTest::SetUp();
        environment_.set("RIRIDODORI_HOME", home_.path());
        RemoteConfig::shared().reset();
        RemoteConfig::shared().setMinimumFetchInterval(0.0);
        RemoteConfig::shared().setDefaults({{"greeting", std::string("shipped")}});
    }
    void TearDown() override {
        mainQueue().setWakeHandler({});
        RemoteConfig::shared().reset();
        MainQueueTest::TearDown();
    }

    /// Fetches from `url` with the configuration's own session; whether values were
    /// activated, once its completion has run (none when it never came).
    std::optional<bool> fetch(const core::URL& url) {
        std::optional<bool> activated;
        RemoteConfig::shared().setFetchAddress(url.absoluteString());
        RemoteConfig::shared().fetchAndActivate([&](bool result) { activated = result; });
        // A guard, so that a fetch that never ends fails the test instead of hanging it.
        const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!activated) {
            auto queued = std::make_shared<Gate>();
            mainQueue().setWakeHandler([queued] { queued->open(); });
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                guard - std::chrono::steady_clock::now());
            const auto untilWork = mainQueue().secondsUntilWork();
            const bool ready = untilWork && *untilWork <= 0.0;
            if (!ready && !queued->waitFor(left)) {
                break;
            }
            runUntilIdle();
        }
        mainQueue().setWakeHandler({});
        return activated;
    }

    core::testing::ScopedEnvironment environment_;
    core::testing::TemporaryFolder home_;
};

std::string reply(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST_F(RemoteConfigFetchTest, AnAnswerPastItsCapEndsTheTransferAtTheCap) {
    // 100 kB at once, then one byte a second: read to its end, the answer would take hours.
    const std::string tooLong =
        R"({"entries":{"greeting":")" + std::string(100 * 1024, 'x') + std::string(20000, 'y');
    const std::string answered = reply(tooLong);
    RawHTTPServer trickling([&](const std::string&) { return answered; },
                            {answered.size() - 20000, std::chrono::milliseconds(1000)});
    EXPECT_EQ(fetch(trickling.url("/remote_config.json")), false) << "ended, nothing activated";
    EXPECT_EQ(RemoteConfig::shared().configValue("greeting"),
              core::PlistValue(std::string("shipped")));

    // An answer within the cap is read and activated as ever.
    RawHTTPServer fair(
        [&](const std::string&) { return reply(R"({"entries":{"greeting":"fetched"}})"); });
    EXPECT_EQ(fetch(fair.url("/remote_config.json")), true);
    EXPECT_EQ(RemoteConfig::shared().configValue("greeting"),
              core::PlistValue(std::string("fetched")));

    // However slowly an answer trickles in, the fetch has a deadline, and not of days.
    EXPECT_LE(RemoteConfig::sessionConfiguration().timeoutIntervalForResource, 300.0);
}

}  // namespace
}  // namespace platform::components
