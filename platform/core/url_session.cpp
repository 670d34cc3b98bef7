#include "platform/core/url_session.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/curl_url_error.hpp"
#include "platform/core/json_value.hpp"
#include "platform/core/log.hpp"
#include "platform/core/redirect_policy.hpp"

namespace platform::core {

std::uint64_t URLSessionDataTask::nextIdentifier() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

namespace detail {

class DataTaskImpl;

constexpr std::string_view kLogCategory = "url session";

/// Scheme, host and port only, for logs: a path or query may carry identifiers.
std::string originText(const URL& url) {
    std::string host = url.host().value_or("");
    if (host.find(':') != std::string::npos) {
        host = "[" + host + "]";
    }
    std::string text = url.scheme() + "://" + host;
    if (url.port()) {
        text += ":" + std::to_string(*url.port());
    }
    return text;
}

/// The part of a session that tasks and the network thread share; it outlives the session
/// object while transfers still refer to it.
struct SessionCore : std::enable_shared_from_this<SessionCore> {
    SessionCore(URLSessionConfiguration config, std::weak_ptr<URLSessionDataDelegate> del,
                URLSessionProtocol& session, std::string label)
        : configuration(config),
          delegate(std::move(del)),
          owner(session),
          queue(std::make_unique<SerialQueue>(std::move(label))) {}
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

/// Idle connections the process keeps open for the next request: a few hosts at most.
constexpr long kKeptConnections = 16;

/// The process's one network thread: a libcurl multi handle driven by a poll loop. Other
/// threads talk to it through commands; curl handles are touched only on this thread
/// (apart from their setup before they are handed over). The multi handle keeps the idle
/// connections of every session, so that sessions made for one request each still reuse
/// them; being touched only here, that pool needs no locks.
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
    void cancel(std::uint64_t id) { send(Command{Command::Kind::cancel, id, nullptr}); }
    void unpause(std::uint64_t id) { send(Command{Command::Kind::unpause, id, nullptr}); }

  private:
    struct Command {
        enum class Kind { add, cancel, unpause } kind;
        std::uint64_t id;
        std::unique_ptr<Transfer> transfer;
    };

    void send(Command command);
    void loop();
    void apply(Command& command);
    void complete(CURL* easy, CURLcode result);
    void remove(std::uint64_t id);
    /// Takes the transfer's handle out of the multi handle.
    void detach(Transfer& transfer);
    /// Ends a transfer that is in no multi handle with the URL error `code`, or with the
    /// one its callbacks decided.
    void fail(std::unique_ptr<Transfer> transfer, long code);
    void failAll(long code);

    CURLM* multi_ = nullptr;  // none when curl could not be set up
    std::atomic<bool> wakeupFailed_{false};
    std::mutex mutex_;
    std::condition_variable commandArrived_;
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
    /// Hands the outcome on by move: a body may be large, and it is delivered once.
    void deliverCompletion(URLSessionProtocol& session, Outcome& outcome);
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
    Transfer(std::shared_ptr<DataTaskImpl> t, CURL* handle, std::uint64_t maximumBody)
        : task(std::move(t)),
          easy(handle),
          delegateForm(task->delegateForm()),
          maximumBodyLength(maximumBody) {
        errorBuffer[0] = '\0';
    }
    ~Transfer() {
        curl_easy_cleanup(easy);
        curl_slist_free_all(headerList);
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    /// The reply whose header block has just ended: its status as libcurl read it, and the
    /// fields that libcurl kept for it alone (it starts a new set for each reply it reads,
    /// after a redirection or an interim reply). None for a status outside 100..999.
    std::optional<URLResponse> readReply() const {
        long status = 0;
        if (curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status < 100 ||
            status > 999) {
            return std::nullopt;
        }
        HTTPHeaders fields;
        curl_header* field = nullptr;
        // Request -1 is the latest one.
        while ((field = curl_easy_nextheader(easy, CURLH_HEADER, -1, field)) != nullptr) {
            fields.add(field->name, field->value);
        }
        char* effective = nullptr;
        std::optional<URL> url;
        if (curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK &&
            effective != nullptr) {
            url = URL::fromString(effective);
        }
        return URLResponse::http(url ? *url : task->originalRequest().url, static_cast<int>(status),
                                 std::move(fields));
    }

    /// The redirection's target when libcurl will follow `reply` (a redirection status with
    /// a "Location" that is not empty); none otherwise.
    std::optional<std::string_view> followedLocation(const URLResponse& reply) const {
        const int status = reply.statusCode().value_or(0);
        curl_header* location = nullptr;
        if (status < 300 || status > 399 ||
            curl_easy_header(easy, "Location", 0, CURLH_HEADER, -1, &location) != CURLHE_OK ||
            location == nullptr || location->value == nullptr || *location->value == '\0') {
            return std::nullopt;
        }
        return std::string_view(location->value);
    }

    std::shared_ptr<DataTaskImpl> task;
    CURL* easy;
    curl_slist* headerList = nullptr;
    const bool delegateForm;
    const std::uint64_t maximumBodyLength;
    char errorBuffer[CURL_ERROR_SIZE];

    std::optional<URLResponse> lastReply;  // the latest reply, other than an interim one
    bool finalReplyEnded = false;
    bool responseDispatched = false;
    std::uint64_t bodyLength = 0;
    std::size_t replyHeaderLines = 0;  // of the reply being read
    std::optional<long> failure;       // a URL error decided here, which ended the transfer
    std::string body;                  // completion form, or a delegate form's reply that is kept

    // Revalidation through the session's URL cache.
    std::shared_ptr<URLCache> cache;  // none when the session keeps nothing
    std::string cacheKey;
    std::optional<URLCache::CachedResponse> kept;  // the reply the request asks about
    bool callerConditional = false;  // the caller's own condition: a 304 is the caller's
    bool servedFromCache = false;    // the server answered 304: the kept body is the reply
    bool keepsBody = false;          // the reply goes into the cache once it is whole
};

/// Whether the request went out, so that what failed since was the reply.
bool requestSent(CURL* easy) {
    long bytes = 0;
    return curl_easy_getinfo(easy, CURLINFO_REQUEST_SIZE, &bytes) == CURLE_OK && bytes > 0;
}

bool isBlankLine(std::string_view line) {
    return line.find_first_not_of("\r\n") == std::string_view::npos;
}

/// Most header lines one reply may have (its status line included). Real replies carry a few
/// dozen; the bound keeps a hostile reply from holding the shared network thread, since
/// libcurl's own look-up of the kept fields grows with the square of their number.
constexpr std::size_t kMaximumReplyHeaderLines = 1000;

/// Serves the kept reply for a "304 Not Modified" (which becomes `reply`), or decides
/// whether the new reply is kept. False when the 304 answers nothing that was asked.
bool revalidate(Transfer& transfer, std::optional<URLResponse>& reply) {
    const URLRequest& request = transfer.task->originalRequest();
    if (reply->statusCode() == 304 && !transfer.callerConditional) {
        if (!transfer.kept) {
            // An empty body passed off as the reply would read as an empty feed.
            logWarning(kLogCategory, "a reply from ", originText(request.url),
                       " is 304 Not Modified to a request that was not conditional");
            transfer.failure = url_error::badServerResponse;
            return false;
        }
        reply = refreshedResponse(transfer.kept->response, *reply);
        transfer.servedFromCache = true;
        return true;
    }
    if (transfer.cache && reply->statusCode() == 200) {
        transfer.keepsBody = mayKeepForRevalidation(request, *reply);
        if (!transfer.keepsBody) {
            transfer.cache->removeCachedResponse(transfer.cacheKey);  // no longer current
        }
    }
    return true;
}

// libcurl keeps the fields of each reply; they are read once its header block ends (the
// blank line). A line that merely looks like a status line is then just a field.
std::size_t onHeader(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    if (transfer.finalReplyEnded) {
        return length;  // a trailer after the body
    }
    if (!isBlankLine(std::string_view(buffer, length))) {
        if (++transfer.replyHeaderLines > kMaximumReplyHeaderLines) {
            logWarning(kLogCategory, "a reply from ",
                       originText(transfer.task->originalRequest().url), " has more than ",
                       kMaximumReplyHeaderLines, " header lines");
            transfer.failure = url_error::badServerResponse;
            return 0;
        }
        return length;  // a field
    }
    transfer.replyHeaderLines = 0;  // the next reply (after an interim one or a redirection)
    auto reply = transfer.readReply();
    if (!reply) {
        transfer.failure = url_error::badServerResponse;
        return 0;
    }
    if (reply->statusCode() < 200) {
        return length;  // an interim reply: the real one follows
    }
    if (const auto location = transfer.followedLocation(*reply)) {
        if (!redirectMayFollow(reply->url(), *location)) {
            logWarning(kLogCategory, "refused a redirection from ", originText(reply->url()),
                       " to plain http off this machine");
            transfer.failure = url_error::appTransportSecurityRequiresSecureConnection;
            return 0;
        }
        if (!transfer.task->originalRequest().followsRedirectsToOtherHosts &&
            !redirectStaysOnHost(reply->url(), *location)) {
            logWarning(kLogCategory, "refused a redirection from ", originText(reply->url()),
                       " to another host for a request that carries the device's credentials");
            transfer.failure = url_error::badServerResponse;
            return 0;
        }
        transfer.lastReply = std::move(reply);
        return length;
    }
    transfer.finalReplyEnded = true;
    if (!revalidate(transfer, reply)) {
        return 0;
    }
    transfer.lastReply = std::move(reply);
    if (transfer.delegateForm && !transfer.responseDispatched) {
        // Hold the body until the delegate has answered the response.
        transfer.responseDispatched = true;
        transfer.task->networkResponse(*transfer.lastReply);
        return CURL_WRITEFUNC_PAUSE;
    }
    return length;
}

std::size_t onBody(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    if (transfer.delegateForm && !transfer.responseDispatched) {
        if (!transfer.lastReply) {
            transfer.failure = url_error::badServerResponse;
            return 0;
        }
        transfer.responseDispatched = true;
        transfer.task->networkResponse(*transfer.lastReply);
        return CURL_WRITEFUNC_PAUSE;  // the same bytes come again once unpaused
    }
    // Counted after decoding: a small compressed reply may inflate without end.
    transfer.bodyLength += length;
    if (transfer.bodyLength > transfer.maximumBodyLength) {
        logWarning(kLogCategory, "a reply from ", originText(transfer.task->originalRequest().url),
                   " passed the body limit of ", transfer.maximumBodyLength, " bytes");
        transfer.failure = url_error::dataLengthExceedsMaximum;
        return 0;
    }
    if (!transfer.delegateForm) {
        // Doubling, with the spare bytes after the end that let a JSON parser read the body
        // in place: a large reply is then never copied whole.
        std::string& body = transfer.body;
        const std::size_t needed = body.size() + length + JsonValue::kParsePadding;
        if (body.capacity() < needed) {
            body.reserve(std::max(needed, 2 * body.capacity()));
        }
        body.append(buffer, length);
        return length;
    }
    if (transfer.keepsBody) {
        if (transfer.body.size() + length > transfer.cache->memoryCapacity() / 4) {
            transfer.keepsBody = false;  // too large to keep
            std::string().swap(transfer.body);
        } else {
            transfer.body.append(buffer, length);
        }
    }
    transfer.task->networkData(std::string_view(buffer, length));
    return length;
}

Error urlError(long code, const URL& url) {
    Error error = makeURLError(code);
    error.userInfo[kURLErrorFailingURLStringKey] = url.absoluteString();
    return error;
}

/// The first failure among the steps that set up a curl handle; later steps are still
/// made but change nothing that matters, since a handle that failed is never started.
class SetupResult {
  public:
    void operator()(CURLcode code) {
        if (first_ == CURLE_OK) {
            first_ = code;
        }
    }
    CURLcode code() const { return first_; }

  private:
    CURLcode first_ = CURLE_OK;
};

/// A time in seconds as whole units for curl (1000 per second for milliseconds), at least
/// one and within what curl takes, so that a huge or infinite setting means "very long"
/// rather than an overflow.
long curlTime(double seconds, double unitsPerSecond) {
    constexpr double kMost = 2147483647.0;  // curl keeps some times in an int
    const double units = std::ceil(seconds * unitsPerSecond);
    return static_cast<long>(std::clamp(units, 1.0, kMost));
}

/// A transfer set up for the request, or the URL error code of the step that failed.
struct PreparedTransfer {
    std::unique_ptr<Transfer> transfer;
    long errorCode = 0;
    CURLcode curlCode = CURLE_OK;  // the step that failed
};

PreparedTransfer makeTransfer(const std::shared_ptr<DataTaskImpl>& task,
                              const URLSessionConfiguration& configuration) {
    CURL* easy = curl_easy_init();
    if (easy == nullptr) {
        return {nullptr, url_error::unknown, CURLE_FAILED_INIT};
    }
    auto transfer = std::make_unique<Transfer>(task, easy, configuration.maximumBodyLength);
    const URLRequest& request = task->originalRequest();

    std::string address = request.url.absoluteString();
    address = address.substr(0, address.find('#'));
    // curl refuses some addresses that are URLs all the same (longer than it takes).
    if (const CURLcode code = curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
        code != CURLE_OK) {
        return {nullptr, url_error::badURL, code};
    }
    SetupResult result;
    result(curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https"));
    result(curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"));
    result(curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L));
    result(curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 16L));
    result(curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L));
    result(curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L));
    // Every encoding curl can decode is offered and decoded; a caller's own header wins.
    result(curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, ""));
    result(curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer));

    const double idle = request.timeoutInterval.value_or(configuration.timeoutIntervalForRequest);
    if (idle > 0) {
        result(curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, curlTime(idle, 1000)));
        // No byte for `idle` seconds ends the transfer, as a request timeout does.
        result(curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L));
        result(curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, curlTime(idle, 1)));
    }
    if (configuration.timeoutIntervalForResource > 0) {
        result(curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                                curlTime(configuration.timeoutIntervalForResource, 1000)));
    }

    const std::string& method = request.httpMethod;
    if (method == "GET") {
        result(curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L));
    } else if (method == "HEAD") {
        result(curl_easy_setopt(easy, CURLOPT_NOBODY, 1L));
    } else {
        if (method != "POST") {
            result(curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str()));
        }
        if (request.httpBody || method == "POST") {
            const std::string& body = request.httpBody ? *request.httpBody : std::string();
            result(curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                                    static_cast<curl_off_t>(body.size())));
            result(curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body.c_str()));
        }
    }

    HTTPHeaders fields = request.headers;
    transfer->callerConditional =
        fields.contains("If-None-Match") || fields.contains("If-Modified-Since");
    if (configuration.urlCache && mayRevalidate(request)) {
        transfer->cache = configuration.urlCache;
        transfer->cacheKey = URLCache::key(request);
        transfer->kept = transfer->cache->cachedResponse(transfer->cacheKey);
        // A kept body this session would refuse is not asked about.
        if (transfer->kept && transfer->kept->body->size() > configuration.maximumBodyLength) {
            transfer->kept.reset();
        }
        if (transfer->kept) {
            addValidators(fields, transfer->kept->response);
        }
    }

    // No "Expect: 100-continue" round trip for large bodies.
    std::vector<std::string> lines{"Expect:"};
    for (const auto& [name, value] : fields.fields()) {
        // "Name;" is curl's way to send a field with an empty value.
        lines.push_back(value.empty() ? name + ";" : name + ": " + value);
    }
    for (const auto& line : lines) {
        curl_slist* longer = curl_slist_append(transfer->headerList, line.c_str());
        if (longer == nullptr) {
            result(CURLE_OUT_OF_MEMORY);  // the list so far stays the transfer's to free
            break;
        }
        transfer->headerList = longer;
    }
    result(curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headerList));

    result(curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &onHeader));
    result(curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get()));
    result(curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onBody));
    result(curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get()));
    result(curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get()));
    if (result.code() != CURLE_OK) {
        return {nullptr, urlErrorCodeForCurl(result.code(), 0), result.code()};
    }
    return {std::move(transfer), 0, CURLE_OK};
}

// ---------------------------------------------------------------------------------------
// Network thread.

Network::Network() {
    // Without curl's global set-up or a multi handle, every transfer fails when added.
    if (curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK) {
        multi_ = curl_multi_init();
    }
    if (multi_ != nullptr) {
        // Without a bound curl sizes the pool by the transfers running, and would close each
        // idle connection once the last transfer is done.
        static_cast<void>(curl_multi_setopt(multi_, CURLMOPT_MAXCONNECTS, kKeptConnections));
    }
    thread_ = std::thread([this] { loop(); });
    thread_.detach();
}

void Network::add(std::unique_ptr<Transfer> transfer) {
    const std::uint64_t id = transfer->task->taskIdentifier();
    send(Command{Command::Kind::add, id, std::move(transfer)});
}

void Network::send(Command command) {
    {
        std::lock_guard lock(mutex_);
        commands_.push_back(std::move(command));
    }
    commandArrived_.notify_one();
    if (multi_ != nullptr && curl_multi_wakeup(multi_) != CURLM_OK) {
        // The loop then no longer counts on being woken: it polls briefly from now on.
        if (!wakeupFailed_.exchange(true)) {
            logWarning(kLogCategory, "cannot wake the network thread; it polls from now on");
        }
    }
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
        if (multi_ == nullptr) {
            std::unique_lock lock(mutex_);
            commandArrived_.wait(lock, [this] { return !commands_.empty(); });
            continue;
        }

        int running = 0;
        const CURLMcode performed = curl_multi_perform(multi_, &running);
        if (performed != CURLM_OK) {
            // The transfers' state is unknown: each ends with an error rather than wait.
            logError(kLogCategory, "transfers failed: ", curl_multi_strerror(performed));
            failAll(url_error::unknown);
        }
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
        const int waitMilliseconds = wakeupFailed_.load() ? 100 : 10000;
        if (const CURLMcode polled = curl_multi_poll(multi_, nullptr, 0, waitMilliseconds, nullptr);
            polled != CURLM_OK) {
            logError(kLogCategory, "waiting for the network failed: ", curl_multi_strerror(polled));
            failAll(url_error::unknown);
            // Wait for the next command rather than spin on a poll that fails at once.
            std::unique_lock lock(mutex_);
            commandArrived_.wait_for(lock, std::chrono::milliseconds(waitMilliseconds),
                                     [this] { return !commands_.empty(); });
        }
    }
}

void Network::apply(Command& command) {
    switch (command.kind) {
        case Command::Kind::add: {
            std::unique_ptr<Transfer>& transfer = command.transfer;
            CURL* easy = transfer->easy;
            if (multi_ == nullptr || curl_multi_add_handle(multi_, easy) != CURLM_OK) {
                logError(kLogCategory, "cannot start a transfer to ",
                         originText(transfer->task->originalRequest().url));
                fail(std::move(transfer), url_error::unknown);
                break;
            }
            transfers_[command.id] = std::move(transfer);
            break;
        }
        case Command::Kind::cancel:
            remove(command.id);
            break;
        case Command::Kind::unpause: {
            auto it = transfers_.find(command.id);
            if (it == transfers_.end()) {
                break;
            }
            // May deliver held bytes through the callbacks right away.
            const CURLcode resumed = curl_easy_pause(it->second->easy, CURLPAUSE_CONT);
            if (resumed != CURLE_OK) {
                // A transfer left paused would wait for ever.
                if (!it->second->failure) {
                    logError(kLogCategory,
                             "cannot resume a transfer: ", curl_easy_strerror(resumed));
                }
                std::unique_ptr<Transfer> transfer = std::move(it->second);
                transfers_.erase(it);
                detach(*transfer);
                fail(std::move(transfer), urlErrorCodeForCurl(resumed, 0));
            }
            break;
        }
    }
}

void Network::detach(Transfer& transfer) {
    // Fails only for a handle that is not in the multi handle, which is then already out.
    static_cast<void>(curl_multi_remove_handle(multi_, transfer.easy));
}

void Network::remove(std::uint64_t id) {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) {
        return;
    }
    std::unique_ptr<Transfer> transfer = std::move(it->second);
    transfers_.erase(it);
    detach(*transfer);
}

void Network::fail(std::unique_ptr<Transfer> transfer, long code) {
    std::shared_ptr<DataTaskImpl> task = transfer->task;
    Outcome outcome;
    // A failure that a callback decided is the cause; curl's code only reports it.
    outcome.error = urlError(transfer->failure.value_or(code), task->originalRequest().url);
    outcome.response = transfer->lastReply;
    transfer.reset();
    task->networkFinished(std::move(outcome));
}

void Network::failAll(long code) {
    std::map<std::uint64_t, std::unique_ptr<Transfer>> transfers;
    transfers.swap(transfers_);
    for (auto& [id, transfer] : transfers) {
        detach(*transfer);
        fail(std::move(transfer), code);
    }
}

/// Puts a whole reply into the cache, or the kept body into the outcome of a 304; the
/// completion form's own body goes into the outcome.
void keepOrServe(Transfer& transfer, Outcome& outcome) {
    if (transfer.servedFromCache) {
        const std::string& kept = *transfer.kept->body;
        std::string body;
        body.reserve(kept.size() + JsonValue::kParsePadding);
        body = kept;
        outcome.body = std::move(body);
        // The 304's fields (a new date, say) are kept for the next time.
        transfer.cache->storeCachedResponse(transfer.cacheKey,
                                            {*outcome.response, transfer.kept->body});
        return;
    }
    if (transfer.keepsBody) {
        auto kept = std::make_shared<const std::string>(
            transfer.delegateForm ? std::move(transfer.body) : transfer.body);
        transfer.cache->storeCachedResponse(transfer.cacheKey, {*outcome.response, kept});
    }
    if (!transfer.delegateForm) {
        outcome.body = std::move(transfer.body);
    }
}

void Network::complete(CURL* easy, CURLcode result) {
    Transfer* raw = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_PRIVATE, &raw) != CURLE_OK || raw == nullptr) {
        return;
    }
    auto it = transfers_.find(raw->task->taskIdentifier());
    if (it == transfers_.end()) {
        return;
    }
    std::unique_ptr<Transfer> transfer = std::move(it->second);
    transfers_.erase(it);
    detach(*transfer);

    const URL& url = transfer->task->originalRequest().url;
    Outcome outcome;
    outcome.response = transfer->lastReply;
    if (transfer->failure) {
        outcome.error = urlError(*transfer->failure, url);
    } else if (result == CURLE_OUT_OF_MEMORY && !transfer->finalReplyEnded && requestSent(easy)) {
        // libcurl ends a reply whose header line is longer than it keeps (100 KB) as out of
        // memory: the fault is the server's.
        outcome.error = urlError(url_error::badServerResponse, url);
    } else if (result != CURLE_OK) {
        long osErrno = 0;
        if (curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &osErrno) != CURLE_OK) {
            osErrno = 0;
        }
        outcome.error = urlError(urlErrorCodeForCurl(result, osErrno), url);
        if (transfer->errorBuffer[0] != '\0') {
            outcome.error->userInfo["NSDebugDescription"] = transfer->errorBuffer;
        }
    } else if (!transfer->finalReplyEnded) {
        outcome.error = urlError(url_error::badServerResponse, url);
    } else {
        keepOrServe(*transfer, outcome);
        if (transfer->delegateForm && !transfer->responseDispatched) {
            transfer->responseDispatched = true;
            transfer->task->networkResponse(*outcome.response);
        }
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
    auto prepared = makeTransfer(shared_from_this(), core_->configuration);
    if (!prepared.transfer) {
        logWarning(kLogCategory, "cannot set up a transfer to ", originText(url), ": ",
                   curl_easy_strerror(prepared.curlCode));
        finishLocked(Outcome{urlError(prepared.errorCode, url), std::nullopt, std::nullopt});
        return;
    }
    Network::shared().add(std::move(prepared.transfer));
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
    if (delegateForm_ && outcome.body) {
        // A kept body served for a "304 Not Modified" reaches the delegate as data, after
        // its answer to the response and before the completion.
        if (!outcome.error && !outcome.body->empty()) {
            pending_.append(*outcome.body);
            if (!drainScheduled_) {
                drainScheduled_ = true;
                std::function<void(URLSessionProtocol&)> block =
                    [self = shared_from_this()](URLSessionProtocol& session) {
                        self->drain(session);
                    };
                core_->post(block);
            }
        }
        outcome.body.reset();
    }
    if (outcome.response && !response_) {
        response_ = outcome.response;
    }
    core_->forget(taskIdentifier());
    // Posted under the task's lock, so it follows every chunk already handed over.
    std::function<void(URLSessionProtocol&)> block =
        [self = shared_from_this(), outcome = std::move(outcome)](
            URLSessionProtocol& session) mutable { self->deliverCompletion(session, outcome); };
    core_->post(block);
}

void DataTaskImpl::deliverCompletion(URLSessionProtocol& session, Outcome& outcome) {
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
        completion(std::move(outcome.body), std::move(outcome.response), std::move(outcome.error));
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
