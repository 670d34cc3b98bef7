#pragma once

#include <memory>
#include <string>

#include "platform/core/url_session_protocol.hpp"

namespace platform::core {

/// Settings shared by the tasks of a session.
struct URLSessionConfiguration {
    /// Longest wait for a connection or for the next bytes of a transfer, in seconds;
    /// a request's own timeoutInterval takes precedence.
    double timeoutIntervalForRequest = 60.0;
    /// Longest time a whole transfer may take, in seconds.
    double timeoutIntervalForResource = 7.0 * 24 * 3600;

    static URLSessionConfiguration defaultConfiguration() { return {}; }
};

namespace detail {
struct SessionCore;
}

/// A URL session over HTTP and HTTPS, run by libcurl on one network thread shared by the
/// whole process. Each session owns a serial delegate queue on which completions and delegate
/// calls run. Redirections are followed; gzip and deflate bodies are decoded (a caller's own
/// "Accept-Encoding" field is sent as it stands). Transport failures arrive as errors of the
/// URL domain (timed out, cannot find host, cannot connect, connection lost...).
///
/// Destroying the session cancels its tasks and calls no completion afterwards; this is
/// allowed from a completion or delegate call running on its own queue.
class URLSession final : public URLSessionProtocol {
  public:
    explicit URLSession(
        URLSessionConfiguration configuration = URLSessionConfiguration::defaultConfiguration(),
        std::weak_ptr<URLSessionDataDelegate> delegate = {},
        std::string queueLabel = "url-session");
    ~URLSession() override;
    URLSession(const URLSession&) = delete;
    URLSession& operator=(const URLSession&) = delete;

    std::shared_ptr<URLSessionDataTask> dataTask(URLRequest request,
                                                 DataTaskCompletion completion) override;
    std::shared_ptr<URLSessionDataTask> dataTask(URLRequest request) override;
    SerialQueue& delegateQueue() override;
    void invalidateAndCancel() override;

    const URLSessionConfiguration& configuration() const;

  private:
    std::shared_ptr<detail::SessionCore> core_;
};

}  // namespace platform::core
