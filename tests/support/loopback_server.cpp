#include "tests/support/loopback_server.hpp"

#define ZLIB_CONST
#include <httplib.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <stdexcept>
#include <thread>

namespace riri::testing {

// The queued actions are taken out under the lock but run after it is released, so an action may
// call back into this Gate; a second open finds the queue empty and runs nothing.
void Gate::open() {
    std::vector<std::function<void()>> actions;
    {
        std::lock_guard lock(mutex_);
        open_ = true;
        actions.swap(waiting_);
    }
    opened_.notify_all();
    for (auto& action : actions) {
        action();
    }
}

// While closed the action is queued; once open it runs at once on the caller's thread. The check
// and the push share one lock, so an open() in between cannot lose the action.
void Gate::whenOpen(std::function<void()> action) {
    {
        std::lock_guard lock(mutex_);
        if (!open_) {
            waiting_.push_back(std::move(action));
            return;
        }
    }
    action();
}

void Gate::wait() {
    std::unique_lock lock(mutex_);
    // The predicate covers spurious wakeups and returns at once if the gate is already open.
    opened_.wait(lock, [this] { return open_; });
}

bool Gate::waitFor(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    // Returns false when the limit passes with the gate still closed.
    return opened_.wait_for(lock, limit, [this] { return open_; });
}

bool Gate::isOpen() const {
    std::lock_guard lock(mutex_);
    return open_;
}

// Compresses into a 16 KiB buffer, one pass at a time: Z_OK means output is still pending,
// Z_STREAM_END means the stream is complete, and anything else throws after the stream is freed.
std::string gzipCompress(std::string_view plain) {
    z_stream stream{};
    // windowBits 15 + 16 asks zlib for the gzip wrapper.
    if (deflateInit2_(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY,
                      ZLIB_VERSION, static_cast<int>(sizeof(z_stream))) != Z_OK) {
        throw std::runtime_error("deflateInit2 failed");
    }
    stream.next_in = reinterpret_cast<const Bytef*>(plain.data());
    stream.avail_in = static_cast<uInt>(plain.size());
    std::string out;
    char buffer[16384];
    int result = Z_OK;
    do {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        result = deflate(&stream, Z_FINISH);
        out.append(buffer, sizeof buffer - stream.avail_out);
    } while (result == Z_OK);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        throw std::runtime_error("deflate failed");
    }
    return out;
}

ScriptedResponse ScriptedResponse::text(int status, std::string body, std::string contentType) {
    ScriptedResponse response;
    response.status = status;
    response.body = std::move(body);
    response.contentType = std::move(contentType);
    return response;
}

ScriptedResponse ScriptedResponse::json(std::string body, int status) {
    return text(status, std::move(body), "application/json");
}

// The body holds the compressed bytes and the Content-Encoding header marks them.
ScriptedResponse ScriptedResponse::gzip(std::string_view plain, std::string contentType) {
    ScriptedResponse response = text(200, gzipCompress(plain), std::move(contentType));
    response.header("Content-Encoding", "gzip");
    return response;
}

// The body stays empty; the chunks are sent one by one, in order.
ScriptedResponse ScriptedResponse::chunked(std::vector<std::string> chunks,
                                           std::string contentType) {
    ScriptedResponse response;
    response.chunks = std::move(chunks);
    response.contentType = std::move(contentType);
    response.delivery = Delivery::chunked;
    return response;
}

// The 'x' bytes only fix the announced Content-Length; none of them is sent.
ScriptedResponse ScriptedResponse::droppedAfterHeaders(std::size_t announcedLength) {
    ScriptedResponse response;
    response.body.assign(announcedLength, 'x');
    response.delivery = Delivery::dropAfterHeaders;
    return response;
}

// Only the first `sentBytes` bytes of `body` are sent before the connection closes.
ScriptedResponse ScriptedResponse::droppedMidBody(std::string body, std::size_t sentBytes) {
    ScriptedResponse response;
    response.body = std::move(body);
    response.dropAfterBytes = sentBytes;
    response.delivery = Delivery::dropMidBody;
    return response;
}

struct LoopbackServer::Impl {
    httplib::Server server;
    std::thread thread;
    // Lets the constructor stop waiting when listening ends at once, for example when it fails.
    std::atomic<bool> listenEnded{false};
    int port = 0;
    // Makes stop() run its work only once, whether called by the test or by the destructor.
    bool stopped = false;

    mutable std::mutex mutex;
    mutable std::condition_variable arrived;
    std::map<std::pair<std::string, std::string>, Handler> routes;
    std::vector<RecordedRequest> requests;
    // Every gate seen in a route or a served response, so stop() can open them all.
    std::vector<std::shared_ptr<Gate>> gates;

    // Runs both when a fixed route is added and when a handler's response is served, so gates made
    // per request are also known; a gate listed twice is harmless, as opening it again does
    // nothing.
    void remember(const ScriptedResponse& response) {
        std::lock_guard lock(mutex);
        if (response.holdUntil) {
            gates.push_back(response.holdUntil);
        }
        for (const auto& gate : response.chunkGates) {
            if (gate) {
                gates.push_back(gate);
            }
        }
    }

    void serve(const httplib::Request& request, httplib::Response& reply) {
        RecordedRequest recorded;
        recorded.method = request.method;
        recorded.target = request.target;
        // Without '?' the whole target is the path and the query stays empty.
        const std::size_t question = request.target.find('?');
        recorded.path = request.target.substr(0, question);
        if (question != std::string::npos) {
            recorded.query = request.target.substr(question + 1);
        }
        for (const auto& [name, value] : request.headers) {
            recorded.headers.add(name, value);
        }
        recorded.body = request.body;

        Handler handler;
        {
            std::lock_guard lock(mutex);
            // Recorded before the route lookup, so unrouted requests appear in requests() too.
            requests.push_back(recorded);
            // A HEAD request is answered by the GET route for the same path.
            const std::string method = recorded.method == "HEAD" ? "GET" : recorded.method;
            auto it = routes.find({method, recorded.path});
            if (it != routes.end()) {
                handler = it->second;
            }
        }
        // Wakes waitForRequests after the lock is released.
        arrived.notify_all();

        // The library would compress a reply on its own when the client accepts it; the
        // tests script the exact bytes, so the request is made to accept none. The request
        // object is not const where the library made it.
        const_cast<httplib::Request&>(request).headers.erase("Accept-Encoding");

        if (!handler) {
            reply.status = 404;
            reply.set_content("no route", "text/plain");
            return;
        }
        // The handler runs outside the lock, so it may call back into the server, for example
        // requests().
        ScriptedResponse response = handler(recorded);
        remember(response);
        if (response.holdUntil) {
            // Holds this worker thread, with no reply sent, until the gate opens.
            response.holdUntil->wait();
        }
        write(response, reply);
    }

    static void write(const ScriptedResponse& response, httplib::Response& reply) {
        reply.status = response.status;
        for (const auto& [name, value] : response.headers) {
            reply.set_header(name, value);
        }
        using Delivery = ScriptedResponse::Delivery;
        switch (response.delivery) {
            case Delivery::whole:
                // A non-empty body goes through a content provider with a known length, so the
                // reply announces that length; the body is copied into the lambda because the
                // provider runs after this function returns.
                if (response.body.empty()) {
                    reply.set_content("", response.contentType);
                } else {
                    reply.set_content_provider(
                        response.body.size(), response.contentType,
                        [body = response.body](std::size_t offset, std::size_t length,
                                               httplib::DataSink& sink) {
                            return sink.write(body.data() + offset, length);
                        });
                }
                break;
            case Delivery::dropAfterHeaders:
            case Delivery::dropMidBody: {
                // For example, a 100-byte body with dropAfterBytes 40 announces 100 bytes, writes
                // 40 and closes; dropAfterHeaders writes none.
                const std::size_t sent =
                    response.delivery == Delivery::dropAfterHeaders ? 0 : response.dropAfterBytes;
                reply.set_content_provider(
                    response.body.size(), response.contentType,
                    [body = response.body, sent](std::size_t offset, std::size_t,
                                                 httplib::DataSink& sink) {
                        if (offset < sent && !sink.write(body.data() + offset, sent - offset)) {
                            return false;
                        }
                        return false;  // closes the connection short of the announced length
                    });
                break;
            }
            case Delivery::chunked:
            case Delivery::chunkedThenDrop: {
                // The position is shared, so each call of the provider sends the next chunk.
                auto next = std::make_shared<std::size_t>(0);
                const bool drop = response.delivery == Delivery::chunkedThenDrop;
                reply.set_chunked_content_provider(
                    response.contentType, [chunks = response.chunks, gates = response.chunkGates,
                                           next, drop](std::size_t, httplib::DataSink& sink) {
                        const std::size_t index = (*next)++;
                        // After the last chunk, chunkedThenDrop closes without the terminating
                        // chunk; otherwise done() ends the stream normally.
                        if (index >= chunks.size()) {
                            if (drop) {
                                return false;
                            }
                            sink.done();
                            return true;
                        }
                        // A chunk's gate is waited on before that chunk is sent, so a test can
                        // release the stream step by step.
                        if (index < gates.size() && gates[index]) {
                            gates[index]->wait();
                        }
                        // An empty chunk writes nothing and still counts as success, so with a
                        // gate it can serve as a pause.
                        return chunks[index].empty() ||
                               sink.write(chunks[index].data(), chunks[index].size());
                    });
                break;
            }
        }
    }
};

LoopbackServer::LoopbackServer() : impl_(std::make_unique<Impl>()) {
    // The raw Impl pointer stays valid, because the destructor stops the server and joins the
    // thread before impl_ is freed.
    auto serve = [impl = impl_.get()](const httplib::Request& request, httplib::Response& reply) {
        impl->serve(request, reply);
    };
    impl_->server.Get(".*", serve);
    impl_->server.Post(".*", serve);
    impl_->server.Put(".*", serve);
    impl_->server.Patch(".*", serve);
    impl_->server.Delete(".*", serve);
    impl_->server.Options(".*", serve);
    // One request per connection: a connection kept alive for reuse would hold stop() until
    // the keep-alive timeout ends.
    impl_->server.set_keep_alive_max_count(1);
    // Binding before the thread starts makes the port known and accepting as soon as the
    // constructor returns.
    impl_->port = impl_->server.bind_to_any_port("127.0.0.1");
    if (impl_->port <= 0) {
        throw std::runtime_error("loopback server: cannot bind 127.0.0.1");
    }
    impl_->thread = std::thread([impl = impl_.get()] {
        impl->server.listen_after_bind();
        // Set once listening returns, whether it ended by stop() or by failing.
        impl->listenEnded.store(true);
    });
    // stop() is only heard once the loop runs; the socket already accepts connections.
    while (!impl_->server.is_running() && !impl_->listenEnded.load()) {
        std::this_thread::yield();
    }
}

LoopbackServer::~LoopbackServer() {
    stop();
}

void LoopbackServer::stop() {
    if (impl_->stopped) {
        return;
    }
    impl_->stopped = true;
    // The gates are copied under the lock but opened outside it, because opening runs queued
    // actions and frees serve() threads that take the same mutex.
    std::vector<std::shared_ptr<Gate>> gates;
    {
        std::lock_guard lock(impl_->mutex);
        gates = impl_->gates;
    }
    for (const auto& gate : gates) {
        gate->open();
    }
    impl_->server.stop();
    if (impl_->thread.joinable()) {
        impl_->thread.join();
    }
}

int LoopbackServer::port() const {
    return impl_->port;
}

std::string LoopbackServer::baseURL() const {
    return "http://127.0.0.1:" + std::to_string(impl_->port);
}

platform::core::URL LoopbackServer::url(std::string_view pathAndQuery) const {
    auto url = platform::core::URL::fromString(baseURL() + std::string(pathAndQuery));
    // A path and query that do not form a URL with the base throw std::invalid_argument.
    if (!url) {
        throw std::invalid_argument("loopback server: not a URL path: " +
                                    std::string(pathAndQuery));
    }
    return *url;
}

void LoopbackServer::route(std::string method, std::string path, ScriptedResponse response) {
    // Remembered now, so stop() can open this response's gates even if no request ever uses the
    // route.
    impl_->remember(response);
    route(std::move(method), std::move(path),
          [response = std::move(response)](const RecordedRequest&) { return response; });
}

void LoopbackServer::route(std::string method, std::string path, Handler handler) {
    std::lock_guard lock(impl_->mutex);
    // A route already set for the same method and path is replaced.
    impl_->routes[{std::move(method), std::move(path)}] = std::move(handler);
}

std::vector<RecordedRequest> LoopbackServer::requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->requests;
}

bool LoopbackServer::waitForRequests(std::size_t count) const {
    std::unique_lock lock(impl_->mutex);
    // Waits at most 10 seconds and returns false if fewer than `count` requests have arrived by
    // then.
    return impl_->arrived.wait_for(lock, std::chrono::seconds(10),
                                   [&] { return impl_->requests.size() >= count; });
}

}  // namespace riri::testing
