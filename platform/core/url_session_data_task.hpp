#pragma once

#include <cstdint>
#include <optional>

#include "platform/core/url_request.hpp"
#include "platform/core/url_response.hpp"

namespace platform::core {

/// The answer of a delegate to a response: go on receiving the body, or cancel the task
/// (which then completes once with the "cancelled" error).
enum class ResponseDisposition { cancel, allow };

/// One load of a request by a URL session. Tasks are made suspended; resume() starts them.
/// Every task that was resumed (or cancelled) completes exactly once, unless its session is
/// invalidated first, in which case it completes never.
class URLSessionDataTask {
  public:
    enum class State { suspended, running, completed };

    virtual ~URLSessionDataTask() = default;
    URLSessionDataTask(const URLSessionDataTask&) = delete;
    URLSessionDataTask& operator=(const URLSessionDataTask&) = delete;

    /// Unique within the process.
    std::uint64_t taskIdentifier() const { return identifier_; }
    const URLRequest& originalRequest() const { return request_; }

    /// Starts a suspended task; does nothing otherwise.
    virtual void resume() = 0;
    /// Stops the task: it completes once with the URL error "cancelled" (-999), unless it
    /// has completed already. Safe from any thread, also from the delegate queue.
    virtual void cancel() = 0;
    virtual State state() const = 0;
    /// The response, once it has arrived.
    virtual std::optional<URLResponse> response() const = 0;

  protected:
    URLSessionDataTask(std::uint64_t identifier, URLRequest request)
        : identifier_(identifier), request_(std::move(request)) {}

    /// A fresh process-wide task identifier.
    static std::uint64_t nextIdentifier();

  private:
    std::uint64_t identifier_;
    URLRequest request_;
};

}  // namespace platform::core
