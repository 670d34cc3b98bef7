#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/http_headers.hpp"
#include "platform/core/url.hpp"

namespace riri::testing {

/// A one-shot latch: wait() blocks until open() has been called (from any thread).
class Gate {
  public:
    void open();
    void wait();
    /// Waits at most `limit`; true when the gate is open.
    bool waitFor(std::chrono::milliseconds limit);
    bool isOpen() const;
    /// Runs `action` once the gate is open: at once when it is, else on the thread that
    /// opens it.
    void whenOpen(std::function<void()> action);

  private:
    mutable std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
    std::vector<std::function<void()>> waiting_;
};

/// A request as the loopback server received it.
struct RecordedRequest {
    std::string method;
    std::string target;  // path and query exactly as sent
    std::string path;    // target before "?", still %-encoded
    std::string query;   // after "?", still %-encoded; empty when absent
    /// Header values as cpp-httplib 0.11 hands them over: it %-decodes every value except
    /// Location's, so "a%20b" on the wire is recorded as "a b". Exact header bytes are best
    /// checked on the request that a client builds (ScriptedURLSession records it).
    platform::core::HTTPHeaders headers;
    std::string body;
};

/// What the loopback server answers to one request.
struct ScriptedResponse {
    enum class Delivery {
        whole,             // body with a Content-Length
        chunked,           // chunks with chunked transfer encoding, then the last chunk
        chunkedThenDrop,   // chunks, then the connection closes without the last chunk
        dropAfterHeaders,  // headers announcing body.size() bytes, then the connection closes
        dropMidBody,       // headers announcing body.size() bytes, dropAfterBytes of them, close
    };

    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string contentType = "text/plain";
    std::string body;
    std::vector<std::string> chunks;
    Delivery delivery = Delivery::whole;
    std::size_t dropAfterBytes = 0;
    /// Nothing is sent until this gate opens (a request kept in flight).
    std::shared_ptr<Gate> holdUntil;
    /// Chunk i is sent once chunkGates[i] (when present) opens.
    std::vector<std::shared_ptr<Gate>> chunkGates;

    static ScriptedResponse text(int status, std::string body,
                                 std::string contentType = "text/plain");
    static ScriptedResponse json(std::string body, int status = 200);
    /// The body gzip-compressed, with "Content-Encoding: gzip".
    static ScriptedResponse gzip(std::string_view plain,
                                 std::string contentType = "application/json");
    static ScriptedResponse chunked(std::vector<std::string> chunks,
                                    std::string contentType = "application/octet-stream");
    static ScriptedResponse droppedAfterHeaders(std::size_t announcedLength = 1000);
    static ScriptedResponse droppedMidBody(std::string body, std::size_t sentBytes);

    ScriptedResponse& header(std::string name, std::string value) {
        headers.emplace_back(std::move(name), std::move(value));
        return *this;
    }
};

/// gzip-compresses bytes (for scripted replies and checks).
std::string gzipCompress(std::string_view plain);

/// An HTTP server on 127.0.0.1 with a port chosen by the system, serving scripted replies on
/// threads of its own until it is destroyed. Requests to paths without a route get 404.
/// Replies are sent exactly as scripted: the server never compresses on its own.
class LoopbackServer {
  public:
    using Handler = std::function<ScriptedResponse(const RecordedRequest&)>;

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const;
    /// "http://127.0.0.1:<port>"
    std::string baseURL() const;
    /// The base URL followed by `pathAndQuery` ("/feed.json?x=1").
    platform::core::URL url(std::string_view pathAndQuery) const;

    /// Answers every `method` request for `path` (exact, %-encoded as sent, without query)
    /// with `response`; GET routes also answer HEAD. A later route for the same pair wins.
    void route(std::string method, std::string path, ScriptedResponse response);
    void route(std::string method, std::string path, Handler handler);

    /// Every request received so far, in arrival order.
    std::vector<RecordedRequest> requests() const;
    /// Blocks until `count` requests have arrived; false if that takes more than a few
    /// seconds (a failing test must not hang).
    bool waitForRequests(std::size_t count) const;

    /// Stops listening and waits for the server threads; opens every gate still closed so
    /// that no reply stays blocked. Called by the destructor.
    void stop();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace riri::testing
