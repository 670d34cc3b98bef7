#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "platform/core/error.hpp"
#include "platform/core/url_response.hpp"
#include "platform/core/url_session_data_task.hpp"

namespace platform::core {

class URLSessionProtocol;

/// Receives the transfer of tasks made without a completion handler, on the session's
/// delegate queue, in transfer order: one didReceiveResponse, zero or more didReceiveData
/// (the body in order, possibly cut differently from the server's chunks), then exactly one
/// didCompleteWithError. A task that fails before any response gets only the last.
class URLSessionDataDelegate {
  public:
    using ResponseHandler = std::function<void(ResponseDisposition)>;

    virtual ~URLSessionDataDelegate() = default;

    /// The body waits until `completionHandler` is called (from any thread, at most once
    /// counts). A handler dropped without being called cancels the task.
    virtual void didReceiveResponse(URLSessionProtocol& /*session*/, URLSessionDataTask& /*task*/,
                                    const URLResponse& /*response*/,
                                    ResponseHandler completionHandler) {
        completionHandler(ResponseDisposition::allow);
    }
    virtual void didReceiveData(URLSessionProtocol& /*session*/, URLSessionDataTask& /*task*/,
                                std::string_view /*data*/) {}
    /// `error` is none when the whole body arrived.
    virtual void didCompleteWithError(URLSessionProtocol& /*session*/, URLSessionDataTask& /*task*/,
                                      const std::optional<Error>& /*error*/) {}
};

}  // namespace platform::core
