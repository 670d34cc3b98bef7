#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/url_cache.hpp"
#include "platform/core/url_session_protocol.hpp"

namespace platform::core {

/// Settings shared by the tasks of a session.
struct URLSessionConfiguration {
    /// Longest wait for a connection or for the next bytes of a transfer, in seconds;
    /// a request's own timeoutInterval takes precedence.
    double timeoutIntervalForRequest = 60.0;
    /// Longest time a whole transfer may take, in seconds.
    double timeoutIntervalForResource = 7.0 * 24 * 3600;
    /// Longest body a task accepts, in bytes, counted after content decoding; a longer one
    /// ends the task with "data length exceeds maximum" (-1103). Generous for a feed, yet far
    /// below the memory of the machine, so that a small compressed reply cannot inflate
    /// without end.
    std::uint64_t maximumBodyLength = std::uint64_t{256} << 20;
    /// Where GET replies with a validator are kept, so that the next request for the same
    /// address is conditional and a "304 Not Modified" serves the kept body; none keeps
    /// nothing.
    std::shared_ptr<URLCache> urlCache = URLCache::shared();

    static URLSessionConfiguration defaultConfiguration() { return {}; }
};

namespace detail {
struct SessionCore;
}

/// A URL session over HTTP and HTTPS, run by libcurl on one network thread shared by the
/// whole process, whose connections stay open for the next request of any session. Each
/// session owns a serial delegate queue on which completions and delegate
/// calls run. Redirections are followed (a bounded number, never from https down to plain
/// http off this machine); gzip and deflate bodies are decoded (a caller's own
/// "Accept-Encoding" field is sent as it stands). Transport failures arrive as errors of the
/// URL domain (timed out, cannot find host, cannot connect, connection lost...). A "304 Not
/// Modified" to a request the session made conditional arrives as the kept 200 reply; one
/// that nothing asked for ends the task with "bad server response" (-1011).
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
