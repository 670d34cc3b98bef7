#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "backend/riridodori_service.hpp"
#include "platform/core/bundle.hpp"
#include "platform/core/json_value.hpp"
#include "tests/support/main_queue_fixture.hpp"
#include "tests/support/scripted_url_session.hpp"

namespace riri::testing {

/// What one completion of the client received, and how often and where it was called.
template <class Value>
class CompletionProbe {
  public:
    std::function<void(std::optional<Value>, std::optional<ServiceError>)> completion() {
        return [this](std::optional<Value> value, std::optional<ServiceError> error) {
            std::lock_guard lock(mutex_);
            value_ = std::move(value);
            error_ = std::move(error);
            thread_ = std::this_thread::get_id();
            ++calls_;
            called_.notify_all();
        };
    }
    /// Waits for the first call (bounded, so that a broken client fails instead of hanging).
    bool wait() {
        std::unique_lock lock(mutex_);
        return called_.wait_for(lock, std::chrono::seconds(20), [this] { return calls_ > 0; });
    }
    int calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    std::optional<Value> value() const {
        std::lock_guard lock(mutex_);
        return value_;
    }
    std::optional<ServiceError> error() const {
        std::lock_guard lock(mutex_);
        return error_;
    }
    std::thread::id thread() const {
        std::lock_guard lock(mutex_);
        return thread_;
    }

  private:
    mutable std::mutex mutex_;
    std::condition_variable called_;
    std::optional<Value> value_;
    std::optional<ServiceError> error_;
    std::thread::id thread_;
    int calls_ = 0;
};

using BackendProbe = CompletionProbe<BackendResponse>;
using JSONProbe = CompletionProbe<platform::core::JsonValue>;

/// A main queue on a manual clock, a private home for the defaults, a bundle of its own
/// (name "Riri Test", version 2.5, build 77), the device id "DEVICE-1", the activity count at
/// 0 with its indicator flags recorded, and scripted sessions for the services.
class BackendTest : public MainQueueTest {
  protected:
    static constexpr const char* kAPIRoot = "http://backend.test/quakeapi/v3/";
    static constexpr const char* kFeedRoot = "http://backend.test";

    void SetUp() override;
    void TearDown() override;

    /// Writes the bundle's information (replacing it); keys left out are absent.
    void writeInfo(const std::optional<std::string>& name,
                   const std::optional<std::string>& shortVersion = "2.5",
                   const std::optional<std::string>& version = "77");

    /// Options whose sessions are scripted sessions answering `reply` (in order) and then the
    /// handler, if any.
    WebServiceOptions scriptedOptions(WebServiceOptions base = WebServiceOptions::application());
    void enqueue(ScriptedReply reply) { replies_.push_back(std::move(reply)); }
    void setHandler(ScriptedURLSession::Handler handler) { handler_ = std::move(handler); }

    std::shared_ptr<RiridodoriService> apiService(
        WebServiceOptions base = WebServiceOptions::application());
    std::shared_ptr<RiridodoriService> serviceFor(
        RiridodoriConfiguration configuration,
        WebServiceOptions base = WebServiceOptions::application());

    /// The last scripted session made (none before the first request).
    std::shared_ptr<ScriptedURLSession> session() const { return session_; }
    /// The requests of the last scripted session.
    std::vector<platform::core::URLRequest> requests() const;
    /// The one request sent so far (a test failure when there is not exactly one).
    platform::core::URLRequest onlyRequest() const;
    /// The request body's members (every value must be text).
    static std::map<std::string, std::string> bodyOf(const platform::core::URLRequest& request);

    std::vector<bool> indicatorFlags() const { return *indicator_; }
    const platform::core::Bundle& bundle() const { return *bundle_; }
    const std::filesystem::path& home() const { return home_; }

  private:
    std::filesystem::path home_;
    std::optional<std::string> savedHome_;
    std::unique_ptr<platform::core::Bundle> bundle_;
    std::vector<ScriptedReply> replies_;
    ScriptedURLSession::Handler handler_;
    std::shared_ptr<ScriptedURLSession> session_;
    std::shared_ptr<std::vector<bool>> indicator_ = std::make_shared<std::vector<bool>>();
};

}  // namespace riri::testing
