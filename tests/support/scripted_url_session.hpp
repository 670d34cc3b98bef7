#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/error.hpp"
#include "platform/core/http_headers.hpp"
#include "platform/core/url_session_protocol.hpp"
#include "tests/support/loopback_server.hpp"

namespace riri::testing {

/// What a scripted session answers to one task.
struct ScriptedReply {
    enum class Kind {
        http,     // an HTTP response with statusCode and headers
        notHTTP,  // a response that is not HTTP
        none,     // no response at all
    };

    Kind kind = Kind::http;
    int statusCode = 200;
    platform::core::HTTPHeaders headers;
    /// The body, in the pieces the delegate receives (the completion gets them joined).
    std::vector<std::string> chunks;
    /// A transport error: alone (kind none), it fails the task before any response;
    /// with a response, it ends the transfer after the chunks.
    std::optional<platform::core::Error> error;
    /// The reply is delivered only once this gate opens (a request kept in flight).
    std::shared_ptr<Gate> holdUntil;
    /// When set, the reply is made by this as it is delivered (after `holdUntil` opens), in
    /// place of the fields above: a server that takes the request only then.
    std::function<ScriptedReply()> makeWhenOpen;

    static ScriptedReply http(int statusCode, std::string body = {},
                              platform::core::HTTPHeaders headers = {});
    static ScriptedReply json(std::string body, int statusCode = 200);
    static ScriptedReply chunked(int statusCode, std::vector<std::string> chunks);
    /// No response; the task fails with `error` (for example makeURLError(-1009)).
    static ScriptedReply failure(platform::core::Error error);
    static ScriptedReply failure(long urlErrorCode);
    static ScriptedReply notHTTP(std::string body = {});
    /// Neither a response nor an error (the completion receives three empty values).
    static ScriptedReply nothing();

    /// Ends the transfer with `failure` after the response and chunks.
    ScriptedReply& thenFail(platform::core::Error failure) {
        error = std::move(failure);
        return *this;
    }
};

/// A URL session that answers from a script instead of the network, for clients' unit tests.
/// It behaves as URLSession does: tasks start suspended; completions and delegate calls run
/// on its own serial delegate queue, in order; the delegate answers the response before any
/// data; cancel() completes once with -999; destroying the session calls nothing more.
class ScriptedURLSession final : public platform::core::URLSessionProtocol {
  public:
    using Handler = std::function<ScriptedReply(const platform::core::URLRequest&)>;

    explicit ScriptedURLSession(
        std::weak_ptr<platform::core::URLSessionDataDelegate> delegate = {});
    ~ScriptedURLSession() override;
    ScriptedURLSession(const ScriptedURLSession&) = delete;
    ScriptedURLSession& operator=(const ScriptedURLSession&) = delete;

    /// Replies are taken in order, one per resumed task.
    void enqueue(ScriptedReply reply);
    /// Answers the tasks for which no enqueued reply is left. Without either, a task fails
    /// with "cannot connect to host" and the test is marked failed.
    void setHandler(Handler handler);

    /// The requests of every resumed task, in order.
    std::vector<platform::core::URLRequest> requests() const;
    /// Number of tasks made (resumed or not).
    std::size_t tasksMade() const;
    /// Waits until every delivery has run, including those that deliveries queue (replies
    /// held by a closed gate excepted). Not to be called from the delegate queue.
    void drain();

    std::shared_ptr<platform::core::URLSessionDataTask> dataTask(
        platform::core::URLRequest request, DataTaskCompletion completion) override;
    std::shared_ptr<platform::core::URLSessionDataTask> dataTask(
        platform::core::URLRequest request) override;
    platform::core::SerialQueue& delegateQueue() override;
    void invalidateAndCancel() override;

    struct Core;

  private:
    std::shared_ptr<Core> core_;
};

}  // namespace riri::testing
