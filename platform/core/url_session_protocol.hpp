#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/error.hpp"
#include "platform/core/serial_queue.hpp"
#include "platform/core/url_request.hpp"
#include "platform/core/url_response.hpp"
#include "platform/core/url_session_data_delegate.hpp"
#include "platform/core/url_session_data_task.hpp"

namespace platform::core {

/// What a client needs of a URL session, so that a scripted double can stand in for the
/// network in tests. Completions and delegate calls run on the session's delegate queue.
class URLSessionProtocol {
  public:
    /// The body (on success, possibly empty), the response when one arrived, and the error
    /// when the load failed (then there is no body).
    using DataTaskCompletion =
        std::function<void(std::optional<std::string> data, std::optional<URLResponse> response,
                           std::optional<Error> error)>;

    virtual ~URLSessionProtocol() = default;

    /// A task whose completion receives the whole body; the delegate is not called.
    virtual std::shared_ptr<URLSessionDataTask> dataTask(URLRequest request,
                                                         DataTaskCompletion completion) = 0;
    /// A task whose transfer goes to the session's delegate. The session holds the delegate
    /// alive until the task has completed.
    virtual std::shared_ptr<URLSessionDataTask> dataTask(URLRequest request) = 0;

    /// The serial queue on which completions and delegate calls run.
    virtual SerialQueue& delegateQueue() = 0;
    /// Cancels every task; no completion or delegate call runs after this returns (one
    /// running at that moment on another thread is waited for). Tasks made afterwards never
    /// start.
    virtual void invalidateAndCancel() = 0;
};

}  // namespace platform::core
