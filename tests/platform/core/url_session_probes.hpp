/*
 * CompletionProbe and RecordingDelegate store what a session reports under their own mutex and
 * wake waiters through a condition variable. Each one also notes whether the call arrived on the
 * session's delegate queue. A test passes probe.handler(session) to dataTask, or the delegate to
 * the session's constructor, then blocks in wait(), waitForEvents() or waitForCompletion(). Every
 * wait is bounded by kPatience, so a missing callback fails the test instead of hanging it.
 * RecordingDelegate's `answer` chooses how it replies to a response: allow, cancel, never reply,
 * or keep the handler for the test to call later through takeKeptHandler().
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/url_session_protocol.hpp"
#include "tests/support/loopback_server.hpp"

// What the URL session tests use to watch a task: its completion call, or its delegate's
// calls in order.
namespace riri::testing::url_session {

namespace core = platform::core;

// The upper bound on each wait below, ten seconds.
inline constexpr auto kPatience = std::chrono::seconds(10);

/// Collects the calls of a completion handler.
class CompletionProbe {
  public:
    struct Call {
        std::optional<std::string> data;
        std::optional<core::URLResponse> response;
        std::optional<core::Error> error;
        // Whether the completion ran on the delegate queue of the session passed to handler().
        bool onDelegateQueue = false;
    };

    // The closure captures `this` and a pointer to the session's delegate queue, so both the probe
    // and the session must outlive any call of it.
    core::URLSessionProtocol::DataTaskCompletion handler(core::URLSessionProtocol& session) {
        return [this, queue = &session.delegateQueue()](std::optional<std::string> data,
                                                        std::optional<core::URLResponse> response,
                                                        std::optional<core::Error> error) {
            std::lock_guard lock(mutex_);
            calls_.push_back(
                Call{std::move(data), std::move(response), std::move(error), queue->isCurrent()});
            changed_.notify_all();
        };
    }

    /// The first call, once it has happened.
    Call wait() {
        std::unique_lock lock(mutex_);
        // On timeout, the test is marked failed but goes on, getting back a Call with every field
        // empty.
        if (!changed_.wait_for(lock, kPatience, [this] { return !calls_.empty(); })) {
            ADD_FAILURE() << "no completion";
            return {};
        }
        // Returns a copy of the first call. Any later calls show only through count().
        return calls_.front();
    }

    std::size_t count() const {
        std::lock_guard lock(mutex_);
        return calls_.size();
    }

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Call> calls_;
};

/// A delegate that writes down what it receives, in order.
class RecordingDelegate : public core::URLSessionDataDelegate {
  public:
    // allow and cancel reply at once. drop never calls the handler. keep stores it for
    // takeKeptHandler().
    enum class Answer { allow, cancel, drop, keep };

    Answer answer = Answer::allow;
    // Called with the running body length after each chunk is appended.
    std::function<void(std::size_t totalBytes)> onData;
    /// Opens at the completion; outlives the delegate.
    std::shared_ptr<Gate> completed = std::make_shared<Gate>();

    void didReceiveResponse(core::URLSessionProtocol& session, core::URLSessionDataTask&,
                            const core::URLResponse& response,
                            ResponseHandler completionHandler) override {
        record("response " + std::to_string(response.statusCode().value_or(0)), session);
        switch (answer) {
            case Answer::allow:
                completionHandler(core::ResponseDisposition::allow);
                break;
            case Answer::cancel:
                completionHandler(core::ResponseDisposition::cancel);
                break;
            case Answer::drop:
                break;
            case Answer::keep: {
                std::lock_guard lock(mutex_);
                kept_ = std::move(completionHandler);
                break;
            }
        }
    }

    void didReceiveData(core::URLSessionProtocol& session, core::URLSessionDataTask&,
                        std::string_view data) override {
        // The total is taken under the lock, but onData is called only after the lock is released.
        // A callback that calls body() or events() therefore does not deadlock on the
        // non-recursive mutex.
        std::size_t total = 0;
        {
            std::lock_guard lock(mutex_);
            body_.append(data);
            total = body_.size();
        }
        record("data", session);
        if (onData) {
            onData(total);
        }
    }

    void didCompleteWithError(core::URLSessionProtocol& session, core::URLSessionDataTask&,
                              const std::optional<core::Error>& error) override {
        record(error ? "complete " + std::to_string(error->code) : "complete", session);
        // Opened after record(), so anyone released by the gate already finds the completion event
        // in the log.
        completed->open();
    }

    /// Blocks until `count` events have been recorded.
    bool waitForEvents(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kPatience, [&] { return events_.size() >= count; });
    }
    /// Blocks until the completion event.
    bool waitForCompletion() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kPatience, [&] {
            // rfind with position 0 is a prefix test: the last event must begin with "complete",
            // with or without an error code.
            return !events_.empty() && events_.back().rfind("complete", 0) == 0;
        });
    }
    std::vector<std::string> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    std::string body() const {
        std::lock_guard lock(mutex_);
        return body_;
    }
    bool allOnDelegateQueue() const {
        std::lock_guard lock(mutex_);
        return allOnQueue_;
    }
    ResponseHandler takeKeptHandler() {
        std::lock_guard lock(mutex_);
        return std::move(kept_);
    }

  private:
    void record(std::string event, core::URLSessionProtocol& session) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
        // This flag is sticky: once any event arrives off the delegate queue, it stays false.
        allOnQueue_ = allOnQueue_ && session.delegateQueue().isCurrent();
        changed_.notify_all();
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> events_;
    std::string body_;
    bool allOnQueue_ = true;
    ResponseHandler kept_;
};

}  // namespace riri::testing::url_session
