#pragma once

#include <httplib.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/app_singleton.hpp"
#include "platform/core/error.hpp"
#include "tests/app/app_ui_fixture.hpp"
#include "tests/support/scripted_url_session.hpp"
#include "tools/backend-sim/backend_simulator.hpp"

namespace riri::testing {

/// The application state on a fresh home, talking to the backend stand-in. Its client's
/// sessions are scripted sessions that pass every request on to the stand-in, so a test
/// can wait for every reply (`settle()`) instead of for time, and compare what the state
/// wrote with what the stand-in keeps.
class AppStateTest : public AppUiTest {
  protected:
    static constexpr const char* kVendorId = "6F1C2A3B-0000-4000-8000-00000000CAFE";

    void SetUp() override {
        AppUiTest::SetUp();
        ASSERT_TRUE(backend_.start());
        AppSingleton::resetSharedForTesting(environment());
    }

    /// What the application state is made with: the stand-in as its backend, reached through
    /// the sessions that `settle()` waits for. A new state made with it is the next launch.
    AppSingleton::Environment environment() {
        AppSingleton::Environment environment;
        environment.apiRoot = backend_.apiRootURL();
        environment.vendorIdentifier = [] { return std::optional<std::string>(kVendorId); };
        environment.serviceOptions.sessionFactory =
            [this](std::weak_ptr<platform::core::URLSessionDataDelegate> delegate) {
                return forwardingSession(std::move(delegate));
            };
        return environment;
    }

    /// A scripted session that passes every request on to the stand-in and that `settle()`
    /// waits for.
    std::shared_ptr<ScriptedURLSession> forwardingSession(
        std::weak_ptr<platform::core::URLSessionDataDelegate> delegate = {}) {
        auto session = std::make_shared<ScriptedURLSession>(std::move(delegate));
        session->setHandler(
            [this](const platform::core::URLRequest& request) { return holdOrForward(request); });
        std::lock_guard lock(mutex_);
        sessions_.push_back(session);
        return session;
    }

    void TearDown() override {
        settle();
        AppSingleton::resetSharedForTesting();
        backend_.stop();
        AppUiTest::TearDown();
    }

    AppSingleton& state() { return AppSingleton::shared(); }
    platform::core::UserDefaults& defaults() { return *state().defaults; }

    /// Waits for every request sent so far and the replies' handlers, then runs the main
    /// queue; again while handlers sent further requests.
    void settle() {
        for (int round = 0; round < 10; ++round) {
            std::vector<std::shared_ptr<ScriptedURLSession>> sessions;
            {
                std::lock_guard lock(mutex_);
                sessions = sessions_;
            }
            std::size_t before = backend_.requests().size();
            for (const auto& session : sessions) {
                session->drain();
            }
            runUntilIdle();
            if (backend_.requests().size() == before) {
                return;
            }
        }
    }

    /// The requests the stand-in received whose path starts with the API root and `path`.
    std::vector<sim::RecordedRequest> requestsTo(const std::string& path) {
        return backend_.requestsTo(std::string(sim::BackendSimulator::kApiRoot) + path);
    }

    /// From now on requests wait, unsent to the stand-in, until a test opens their gate:
    /// the stand-in then takes each one and answers it in the order the gates open.
    void holdRequests(bool hold) {
        std::lock_guard lock(mutex_);
        holding_ = hold;
    }
    /// The gates of held requests that are still closed, oldest first.
    std::vector<std::shared_ptr<Gate>> heldRequests() {
        std::lock_guard lock(mutex_);
        std::vector<std::shared_ptr<Gate>> closed;
        for (const auto& gate : held_) {
            if (!gate->isOpen()) {
                closed.push_back(gate);
            }
        }
        return closed;
    }

    sim::BackendSimulator backend_;

  private:
    ScriptedReply holdOrForward(const platform::core::URLRequest& request) {
        ScriptedReply reply;
        {
            std::lock_guard lock(mutex_);
            if (holding_) {
                reply.holdUntil = held_.emplace_back(std::make_shared<Gate>());
                reply.makeWhenOpen = [this, request] { return forward(request); };
                return reply;
            }
        }
        return forward(request);
    }

    ScriptedReply forward(const platform::core::URLRequest& request) {
        const std::string& url = request.url.absoluteString();
        const std::string root = backend_.baseURL();
        const std::string target =
            url.compare(0, root.size(), root) == 0 ? url.substr(root.size()) : url;
        httplib::Client client("127.0.0.1", backend_.port());
        httplib::Headers headers;
        if (auto agent = request.value("User-Agent")) {
            headers.emplace("User-Agent", *agent);
        }
        auto reply =
            request.httpMethod == "GET"
                ? client.Get(target, headers)
                : client.Post(target, headers, request.httpBody.value_or(""), "application/json");
        if (!reply) {
            return ScriptedReply::failure(platform::core::url_error::networkConnectionLost);
        }
        return ScriptedReply::http(reply->status, reply->body);
    }

    std::mutex mutex_;
    std::vector<std::shared_ptr<ScriptedURLSession>> sessions_;
    bool holding_ = false;
    std::vector<std::shared_ptr<Gate>> held_;
};

}  // namespace riri::testing
