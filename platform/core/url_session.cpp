#include "platform/core/url_session.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/curl_url_error.hpp"

namespace platform::core {

std::uint64_t URLSessionDataTask::nextIdentifier() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

namespace detail {

class DataTaskImpl;

/// Keeps the connections of one session: they close when the session ends, so a server is
/// not left holding idle keep-alive connections of a client that is gone. Touched only on
/// the network thread once handed to a transfer, so the share needs no locks.
CURLSH* makeConnectionPool();
void releaseConnectionPool(CURLSH* pool);

/// The part of a session that tasks and the network thread share; it outlives the session
/// object while transfers still refer to it.
struct SessionCore : std::enable_shared_from_this<SessionCore> {
    SessionCore(URLSessionConfiguration config, std::weak_ptr<URLSessionDataDelegate> del,
                URLSessionProtocol& session, std::string label)
        : configuration(config),
          delegate(std::move(del)),
          owner(session),
          connections(makeConnectionPool()),
          queue(std::make_unique<SerialQueue>(std::move(label))) {}
    ~SessionCore() { releaseConnectionPool(connections); }
    SessionCore(const SessionCore&) = delete;
    SessionCore& operator=(const SessionCore&) = delete;

    /// Runs `body` on the delegate queue, unless the session is invalidated before it starts.
    /// `body` is taken only when it is queued; otherwise the caller still holds it and
    /// releases it where its captures may safely end (outside the caller's locks).
    void post(std::function<void(URLSessionProtocol&)>& body) {
        std::lock_guard lock(mutex);
        if (!queue || invalidated.load()) {
            return;
        }
        queue->async([core = shared_from_this(), body = std::move(body)] {
            if (!core->invalidated.load()) {
                body(core->owner);
            }
        });
    }

    void track(const std::shared_ptr<DataTaskImpl>& task, std::uint64_t id) {
        std::lock_guard lock(mutex);
        tasks[id] = task;
    }
    void forget(std::uint64_t id) {
        std::lock_guard lock(mutex);
        tasks.erase(id);
    }

    const URLSessionConfiguration configuration;
    const std::weak_ptr<URLSessionDataDelegate> delegate;
    // Read on the delegate queue only while the session is valid; the session object
    // outlives every block that reads it (see ~URLSession).
    URLSessionProtocol& owner;
    // Outlived by every transfer that uses it: each transfer holds its task, which holds
    // this core.
    CURLSH* const connections;
    std::atomic<bool> invalidated{false};

    std::mutex mutex;
    std::unique_ptr<SerialQueue> queue;  // null once the session is destroyed
    std::map<std::uint64_t, std::weak_ptr<DataTaskImpl>> tasks;
};

/// How a transfer ended.
struct Outcome {
    std::optional<Error> error;
    std::optional<std::string> body;
    std::optional<URLResponse> response;
};

struct Transfer;

/// The process's one network thread: a libcurl multi handle driven by a poll loop. Other
/// threads talk to it through commands; curl handles are touched only on this thread
/// (apart from their setup before they are handed over).
class Network {
  public:
    static Network& shared() {
        // Never destroyed: sessions may be released by static destructors at exit, and the
        // loop may be inside curl when the process ends.
        alignas(Network) static unsigned char storage[sizeof(Network)];
        static Network* const instance = ::new (storage) Network();
        return *instance;
    }

    Network();
    ~Network() = delete;

    void add(std::unique_ptr<Transfer> transfer);
    void cancel(std::uint64_t id) { send(Command{Command::Kind::cancel, id, nullptr, nullptr}); }
    void unpause(std::uint64_t id) { send(Command{Command::Kind::unpause, id, nullptr, nullptr}); }
    /// Closes the pool's connections and frees it, after the transfers sent before.
    void releasePool(CURLSH* pool) { send(Command{Command::Kind::releasePool, 0, nullptr, pool}); }

  private:
    struct Command {
        enum class Kind { add, cancel, unpause, releasePool } kind;
        std::uint64_t id;
        std::unique_ptr<Transfer> transfer;
        CURLSH* pool;
    };

    void send(Command command);
    void loop();
    void apply(Command& command);
    void complete(CURL* easy, CURLcode result);
    void remove(std::uint64_t id);

    CURLM* multi_ = nullptr;
    std::mutex mutex_;
    std::vector<Command> commands_;
    // Network thread only.
    std::map<std::uint64_t, std::unique_ptr<Transfer>> transfers_;
    std::thread thread_;
};

// Holds the answer to a response until the delegate gives it; a handler dropped unanswered
// cancels the task, so that a transfer never waits for ever.
struct Responder {
    explicit Responder(std::weak_ptr<DataTaskImpl> t) : task(std::move(t)) {}
    ~Responder() { answer(ResponseDisposition::cancel); }
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;
    void answer(ResponseDisposition disposition);

    std::weak_ptr<DataTaskImpl> task;
    std::atomic<bool> answered{false};
};

class DataTaskImpl final : public URLSessionDataTask,
                           public std::enable_shared_from_this<DataTaskImpl> {
  public:
    DataTaskImpl(std::shared_ptr<SessionCore> core, URLRequest request,
                 URLSessionProtocol::DataTaskCompletion completion,
                 std::shared_ptr<URLSessionDataDelegate> delegate, bool delegateForm)
        : URLSessionDataTask(nextIdentifier(), std::move(request)),
          core_(std::move(core)),
          delegateForm_(delegateForm),
          completion_(std::move(completion)),
          delegate_(std::move(delegate)) {}

    void resume() override;
    void cancel() override;
    State state() const override {
        std::lock_guard lock(mutex_);
        return state_;
    }
    std::optional<URLResponse> response() const override {
        std::lock_guard lock(mutex_);
        return response_;
    }

    bool delegateForm() const { return delegateForm_; }

    // Called on the network thread.
    void networkResponse(const URLResponse& response);
    void networkData(std::string_view data);
    void networkFinished(Outcome outcome);

    void responseAnswered(ResponseDisposition disposition);

    /// The session goes away: the task ends without a completion. Returns what the task
    /// held for its caller so that it is released outside any lock.
    std::pair<URLSessionProtocol::DataTaskCompletion, std::shared_ptr<URLSessionDataDelegate>>
    invalidate();

  private:
    void finishLocked(Outcome outcome);
    void deliverCompletion(URLSessionProtocol& session, const Outcome& outcome);
    void drain(URLSessionProtocol& session);

    const std::shared_ptr<SessionCore> core_;
    const bool delegateForm_;

    mutable std::mutex mutex_;
    State state_ = State::suspended;
    bool finished_ = false;
    bool awaitingAnswer_ = false;
    std::optional<Outcome> deferred_;  // a finished transfer whose response is unanswered
    std::optional<URLResponse> response_;
    std::string pending_;  // body bytes not yet handed to the delegate
    bool drainScheduled_ = false;
    URLSessionProtocol::DataTaskCompletion completion_;
    std::shared_ptr<URLSessionDataDelegate> delegate_;
};

void Responder::answer(ResponseDisposition disposition) {
    if (answered.exchange(true)) {
        return;
    }
    if (auto strong = task.lock()) {
        strong->responseAnswered(disposition);
    }
}

// ---------------------------------------------------------------------------------------
// One transfer on the network thread.

struct Transfer {
    Transfer(std::shared_ptr<DataTaskImpl> t, CURL* handle, CURLSH* pool)
        : task(std::move(t)), easy(handle), connections(pool), delegateForm(task->delegateForm()) {
        errorBuffer[0] = '\0';
    }
    ~Transfer() {
        curl_easy_cleanup(easy);
        curl_slist_free_all(headerList);
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    bool hasResponse() const { return status > 0 && headerBlockComplete; }

    URLResponse makeResponse() const {
        char* effective = nullptr;
        curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective);
        std::optional<URL> url;
        if (effective != nullptr) {
            url = URL::fromString(effective);
        }
        return URLResponse::http(url ? *url : task->originalRequest().url, static_cast<int>(status),
                                 headers);
    }

    /// A header block that curl will not replace by following a redirection.
    bool isFinalResponse() const {
        if (status < 200) {
            return false;
        }
        const bool redirect = status >= 300 && status < 400 && status != 304;
        return !(redirect && headers.contains("Location"));
    }

    std::shared_ptr<DataTaskImpl> task;
    CURL* easy;
    CURLSH* connections;
    curl_slist* headerList = nullptr;
    const bool delegateForm;
    char errorBuffer[CURL_ERROR_SIZE];

    long status = 0;
    HTTPHeaders headers;
    bool headerBlockComplete = false;
    bool responseDispatched = false;
    std::string body;  // completion form only
};

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n')) {
        text.remove_suffix(1);
    }
    return text;
}

std::size_t onHeader(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    std::string_view line(buffer, length);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.remove_suffix(1);
    }
    if (line.substr(0, 5) == "HTTP/") {
        // A new response begins: an interim one, a redirection or the final one.
        transfer.status = 0;
        transfer.headers = HTTPHeaders();
        transfer.headerBlockComplete = false;
        const std::size_t space = line.find(' ');
        if (space != std::string_view::npos) {
            long status = 0;
            for (std::size_t i = space + 1; i < line.size() && line[i] >= '0' && line[i] <= '9';
                 ++i) {
                status = status * 10 + (line[i] - '0');
            }
            transfer.status = status;
        }
        return length;
    }
    if (transfer.headerBlockComplete) {
        return length;  // trailers, or the blank line given again after a pause
    }
    if (line.empty()) {
        transfer.headerBlockComplete = true;
        if (transfer.delegateForm && !transfer.responseDispatched && transfer.isFinalResponse()) {
            // Hold the body until the delegate has answered the response.
            transfer.responseDispatched = true;
            transfer.task->networkResponse(transfer.makeResponse());
            return CURL_WRITEFUNC_PAUSE;
        }
        return length;
    }
    if ((line.front() == ' ' || line.front() == '\t') && !transfer.headers.empty()) {
        // An obsolete folded continuation of the previous field.
        const HTTPHeaders::Field last = transfer.headers.fields().back();
        transfer.headers.set(last.first, last.second + " " + std::string(trimmed(line)));
        return length;
    }
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos && colon > 0) {
        transfer.headers.add(line.substr(0, colon), trimmed(line.substr(colon + 1)));
    }
    return length;
}

std::size_t onBody(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    if (!transfer.delegateForm) {
        transfer.body.append(buffer, length);
        return length;
    }
    if (!transfer.responseDispatched) {
        transfer.responseDispatched = true;
        transfer.task->networkResponse(transfer.makeResponse());
        return CURL_WRITEFUNC_PAUSE;
    }
    transfer.task->networkData(std::string_view(buffer, length));
    return length;
}

Error urlError(long code, const URL& url) {
    Error error = makeURLError(code);
    error.userInfo[kURLErrorFailingURLStringKey] = url.absoluteString();
    return error;
}

/// Prepares a curl handle for the request; none when curl cannot make one.
std::unique_ptr<Transfer> makeTransfer(const std::shared_ptr<DataTaskImpl>& task,
                                       const URLSessionConfiguration& configuration,
                                       CURLSH* connections) {
    CURL* easy = curl_easy_init();
    if (easy == nullptr) {
        return nullptr;
    }
    auto transfer = std::make_unique<Transfer>(task, easy, connections);
    const URLRequest& request = task->originalRequest();

    std::string address = request.url.absoluteString();
    address = address.substr(0, address.find('#'));
    curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 16L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    // Every encoding curl can decode is offered and decoded; a caller's own header wins.
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);

    const double idle = request.timeoutInterval.value_or(configuration.timeoutIntervalForRequest);
    if (idle > 0) {
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(idle * 1000));
        // No byte for `idle` seconds ends the transfer, as a request timeout does.
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME,
                         std::max(1L, static_cast<long>(std::ceil(idle))));
    }
    if (configuration.timeoutIntervalForResource > 0) {
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                         static_cast<long>(configuration.timeoutIntervalForResource * 1000));
    }

    const std::string& method = request.httpMethod;
    if (method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
        if (method != "POST") {
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
        }
        if (request.httpBody || method == "POST") {
            const std::string& body = request.httpBody ? *request.httpBody : std::string();
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(body.size()));
            curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body.c_str());
        }
    }

    // No "Expect: 100-continue" round trip for large bodies.
    transfer->headerList = curl_slist_append(transfer->headerList, "Expect:");
    for (const auto& [name, value] : request.headers.fields()) {
        // "Name;" is curl's way to send a field with an empty value.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        transfer->headerList = curl_slist_append(transfer->headerList, line.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headerList);

    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    return transfer;
}

// ---------------------------------------------------------------------------------------
// Network thread.

CURLSH* makeConnectionPool() {
    Network::shared();  // curl's global set-up comes first
    CURLSH* pool = curl_share_init();
    if (pool != nullptr) {
        curl_share_setopt(pool, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
    }
    return pool;  // without one, the session's transfers use the process-wide pool
}

void releaseConnectionPool(CURLSH* pool) {
    if (pool != nullptr) {
        Network::shared().releasePool(pool);
    }
}

Network::Network() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
    thread_ = std::thread([this] { loop(); });
    thread_.detach();
}

void Network::add(std::unique_ptr<Transfer> transfer) {
    const std::uint64_t id = transfer->task->taskIdentifier();
    send(Command{Command::Kind::add, id, std::move(transfer), nullptr});
}

void Network::send(Command command) {
    {
        std::lock_guard lock(mutex_);
        commands_.push_back(std::move(command));
    }
    curl_multi_wakeup(multi_);
}

void Network::loop() {
    for (;;) {
        std::vector<Command> batch;
        {
            std::lock_guard lock(mutex_);
            batch.swap(commands_);
        }
        for (auto& command : batch) {
            apply(command);
        }
        batch.clear();

        int running = 0;
        curl_multi_perform(multi_, &running);
        std::vector<std::pair<CURL*, CURLcode>> finished;
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
            if (message->msg == CURLMSG_DONE) {
                finished.emplace_back(message->easy_handle, message->data.result);
            }
        }
        for (const auto& [easy, result] : finished) {
            complete(easy, result);
        }
        if (!finished.empty()) {
            continue;  // removing handles may have let others proceed
        }
        curl_multi_poll(multi_, nullptr, 0, 10000, nullptr);
    }
}

void Network::apply(Command& command) {
    switch (command.kind) {
        case Command::Kind::add: {
            CURL* easy = command.transfer->easy;
            // Set here rather than with the other options: the pool is used on this thread.
            curl_easy_setopt(easy, CURLOPT_SHARE, command.transfer->connections);
            transfers_[command.id] = std::move(command.transfer);
            curl_multi_add_handle(multi_, easy);
            break;
        }
        case Command::Kind::cancel:
            remove(command.id);
            break;
        case Command::Kind::unpause: {
            auto it = transfers_.find(command.id);
            if (it != transfers_.end()) {
                // May deliver held bytes through the callbacks right away.
                curl_easy_pause(it->second->easy, CURLPAUSE_CONT);
            }
            break;
        }
        case Command::Kind::releasePool:
            curl_share_cleanup(command.pool);
            break;
    }
}

void Network::remove(std::uint64_t id) {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) {
        return;
    }
    std::unique_ptr<Transfer> transfer = std::move(it->second);
    transfers_.erase(it);
    curl_multi_remove_handle(multi_, transfer->easy);
}

void Network::complete(CURL* easy, CURLcode result) {
    Transfer* raw = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &raw);
    if (raw == nullptr) {
        return;
    }
    auto it = transfers_.find(raw->task->taskIdentifier());
    if (it == transfers_.end()) {
        return;
    }
    std::unique_ptr<Transfer> transfer = std::move(it->second);
    transfers_.erase(it);
    curl_multi_remove_handle(multi_, easy);

    const URL& url = transfer->task->originalRequest().url;
    std::optional<URLResponse> response;
    if (transfer->hasResponse()) {
        response = transfer->makeResponse();
    }
    Outcome outcome;
    outcome.response = response;
    if (result != CURLE_OK) {
        long osErrno = 0;
        curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &osErrno);
        outcome.error = urlError(urlErrorCodeForCurl(result, osErrno), url);
        if (transfer->errorBuffer[0] != '\0') {
            outcome.error->userInfo["NSDebugDescription"] = transfer->errorBuffer;
        }
    } else if (!response) {
        outcome.error = urlError(url_error::badServerResponse, url);
    } else if (transfer->delegateForm) {
        if (!transfer->responseDispatched) {
            transfer->responseDispatched = true;
            transfer->task->networkResponse(*response);
        }
    } else {
        outcome.body = std::move(transfer->body);
    }
    std::shared_ptr<DataTaskImpl> task = transfer->task;
    transfer.reset();
    task->networkFinished(std::move(outcome));
}

// ---------------------------------------------------------------------------------------
// Task.

void DataTaskImpl::resume() {
    std::lock_guard lock(mutex_);
    if (state_ != State::suspended || finished_ || core_->invalidated.load()) {
        return;
    }
    state_ = State::running;
    const URL& url = originalRequest().url;
    if (url.scheme() != "http" && url.scheme() != "https") {
        finishLocked(Outcome{urlError(url_error::unsupportedURL, url), std::nullopt, std::nullopt});
        return;
    }
    if (!url.host() || url.host()->empty()) {
        finishLocked(Outcome{urlError(url_error::badURL, url), std::nullopt, std::nullopt});
        return;
    }
    auto transfer = makeTransfer(shared_from_this(), core_->configuration, core_->connections);
    if (!transfer) {
        finishLocked(Outcome{urlError(url_error::unknown, url), std::nullopt, std::nullopt});
        return;
    }
    Network::shared().add(std::move(transfer));
}

void DataTaskImpl::cancel() {
    std::lock_guard lock(mutex_);
    if (finished_) {
        return;
    }
    const bool started = state_ == State::running;
    finishLocked(
        Outcome{urlError(url_error::cancelled, originalRequest().url), std::nullopt, response_});
    if (started) {
        Network::shared().cancel(taskIdentifier());
    }
}

void DataTaskImpl::networkResponse(const URLResponse& response) {
    auto responder = std::make_shared<Responder>(weak_from_this());
    std::function<void(URLSessionProtocol&)> block = [self = shared_from_this(), response,
                                                      responder](URLSessionProtocol& session) {
        std::shared_ptr<URLSessionDataDelegate> delegate;
        {
            std::lock_guard inner(self->mutex_);
            delegate = self->delegate_;
        }
        URLSessionDataDelegate::ResponseHandler handler =
            [responder](ResponseDisposition disposition) { responder->answer(disposition); };
        if (delegate) {
            delegate->didReceiveResponse(session, *self, response, std::move(handler));
        } else {
            handler(ResponseDisposition::allow);
        }
    };
    responder.reset();
    {
        std::lock_guard lock(mutex_);
        if (finished_) {
            return;
        }
        response_ = response;
        awaitingAnswer_ = true;
        core_->post(block);
    }
    // A block that was not queued is released here, outside the lock: its unanswered
    // responder cancels the task.
}

void DataTaskImpl::responseAnswered(ResponseDisposition disposition) {
    if (disposition == ResponseDisposition::cancel) {
        cancel();
        return;
    }
    std::lock_guard lock(mutex_);
    if (finished_ || !awaitingAnswer_) {
        return;
    }
    awaitingAnswer_ = false;
    if (deferred_) {
        Outcome outcome = std::move(*deferred_);
        deferred_.reset();
        finishLocked(std::move(outcome));
        return;
    }
    Network::shared().unpause(taskIdentifier());
}

void DataTaskImpl::networkData(std::string_view data) {
    std::lock_guard lock(mutex_);
    if (finished_) {
        return;
    }
    pending_.append(data);
    if (!drainScheduled_) {
        drainScheduled_ = true;
        std::function<void(URLSessionProtocol&)> block =
            [self = shared_from_this()](URLSessionProtocol& session) { self->drain(session); };
        core_->post(block);
    }
}

void DataTaskImpl::drain(URLSessionProtocol& session) {
    std::string chunk;
    std::shared_ptr<URLSessionDataDelegate> delegate;
    {
        std::lock_guard lock(mutex_);
        chunk.swap(pending_);
        drainScheduled_ = false;
        delegate = delegate_;
    }
    if (!chunk.empty() && delegate) {
        delegate->didReceiveData(session, *this, chunk);
    }
}

void DataTaskImpl::networkFinished(Outcome outcome) {
    std::lock_guard lock(mutex_);
    if (finished_) {
        return;
    }
    if (awaitingAnswer_ && !outcome.error) {
        deferred_ = std::move(outcome);  // completes once the response is allowed
        return;
    }
    finishLocked(std::move(outcome));
}

void DataTaskImpl::finishLocked(Outcome outcome) {
    finished_ = true;
    state_ = State::completed;
    if (outcome.response && !response_) {
        response_ = outcome.response;
    }
    core_->forget(taskIdentifier());
    // Posted under the task's lock, so it follows every chunk already handed over.
    std::function<void(URLSessionProtocol&)> block =
        [self = shared_from_this(), outcome = std::move(outcome)](URLSessionProtocol& session) {
            self->deliverCompletion(session, outcome);
        };
    core_->post(block);
}

void DataTaskImpl::deliverCompletion(URLSessionProtocol& session, const Outcome& outcome) {
    URLSessionProtocol::DataTaskCompletion completion;
    std::shared_ptr<URLSessionDataDelegate> delegate;
    {
        std::lock_guard lock(mutex_);
        completion = std::move(completion_);
        delegate = std::move(delegate_);
    }
    // The callbacks are released here, on the delegate queue, once they have run.
    if (delegateForm_) {
        if (delegate) {
            delegate->didCompleteWithError(session, *this, outcome.error);
        }
    } else if (completion) {
        completion(outcome.body, outcome.response, outcome.error);
    }
}

std::pair<URLSessionProtocol::DataTaskCompletion, std::shared_ptr<URLSessionDataDelegate>>
DataTaskImpl::invalidate() {
    std::lock_guard lock(mutex_);
    const bool started = state_ == State::running && !finished_;
    finished_ = true;
    state_ = State::completed;
    if (started) {
        Network::shared().cancel(taskIdentifier());
    }
    return {std::move(completion_), std::move(delegate_)};
}

}  // namespace detail

// -----------------------------------------------------------------------------------------
// Session.

URLSession::URLSession(URLSessionConfiguration configuration,
                       std::weak_ptr<URLSessionDataDelegate> delegate, std::string queueLabel)
    : core_(std::make_shared<detail::SessionCore>(configuration, std::move(delegate), *this,
                                                  std::move(queueLabel))) {}

URLSession::~URLSession() {
    invalidateAndCancel();
    std::unique_ptr<SerialQueue> queue;
    {
        std::lock_guard lock(core_->mutex);
        queue = std::move(core_->queue);
    }
    // Waits for a block running on another thread; from the queue itself, the queue lets
    // the running block finish on its own.
    queue.reset();
}

std::shared_ptr<URLSessionDataTask> URLSession::dataTask(URLRequest request,
                                                         DataTaskCompletion completion) {
    auto task = std::make_shared<detail::DataTaskImpl>(core_, std::move(request),
                                                       std::move(completion), nullptr, false);
    core_->track(task, task->taskIdentifier());
    return task;
}

std::shared_ptr<URLSessionDataTask> URLSession::dataTask(URLRequest request) {
    auto task = std::make_shared<detail::DataTaskImpl>(core_, std::move(request), nullptr,
                                                       core_->delegate.lock(), true);
    core_->track(task, task->taskIdentifier());
    return task;
}

SerialQueue& URLSession::delegateQueue() {
    return *core_->queue;
}

void URLSession::invalidateAndCancel() {
    std::vector<std::shared_ptr<detail::DataTaskImpl>> tasks;
    {
        std::lock_guard lock(core_->mutex);
        core_->invalidated.store(true);
        for (const auto& [id, weak] : core_->tasks) {
            if (auto task = weak.lock()) {
                tasks.push_back(std::move(task));
            }
        }
        core_->tasks.clear();
    }
    std::vector<std::pair<DataTaskCompletion, std::shared_ptr<URLSessionDataDelegate>>> released;
    for (const auto& task : tasks) {
        released.push_back(task->invalidate());
    }
    SerialQueue* queue = nullptr;
    {
        std::lock_guard lock(core_->mutex);
        queue = core_->queue.get();
    }
    // A block that started before the flag was set may still be running elsewhere.
    if (queue != nullptr && !queue->isCurrent()) {
        queue->drain();
    }
}

const URLSessionConfiguration& URLSession::configuration() const {
    return core_->configuration;
}

}  // namespace platform::core
