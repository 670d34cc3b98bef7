/*
 * Limits how many tile fetches run at once for each origin. fetch() builds a QueuedFetch and,
 * under the State mutex, either counts it as running and starts it, or appends it to that origin's
 * waiting queue. A started task's completion calls the caller's completion and then release(),
 * which gives the freed place to the next waiter or lowers the running count. cancel() either
 * takes a waiting fetch out of the queue or cancels a started task, whose completion still calls
 * release(). Task completions hold State strongly, so State outlives TileFetches while transfers
 * run.
 */
#include "platform/map/tile_fetches.hpp"

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>

namespace platform::map {

namespace {

// The origin is the scheme, "://", the host (empty when absent) and ":port" only when the URL has
// a port, so URLs that differ only in an explicit port get separate places.
std::string originOf(const core::URL& url) {
    std::string origin = url.scheme() + "://" + url.host().value_or("");
    if (url.port()) {
        origin += ":" + std::to_string(*url.port());
    }
    return origin;
}

class QueuedFetch;

}  // namespace

struct TileFetches::State {
    // running counts started fetches not yet released, most is the highest running count reached,
    // and waiting holds unstarted fetches in the order they were asked for.
    struct Host {
        std::size_t running = 0;
        std::size_t most = 0;
        std::deque<std::shared_ptr<QueuedFetch>> waiting;
    };

    // A limit of zero is raised to one, so fetches can still start.
    explicit State(std::size_t places) : perHost(std::max<std::size_t>(places, 1)) {}

    /// Gives the place of a fetch that ended to the next waiting one of its host.
    static void release(const std::shared_ptr<State>& state, const std::string& origin);

    const std::size_t perHost;
    std::mutex mutex;
    std::map<std::string, Host> hosts;
};

namespace {

class QueuedFetch final : public TileFetches::Fetch {
  public:
    QueuedFetch(std::weak_ptr<TileFetches::State> state, std::string origin,
                std::shared_ptr<core::URLSessionProtocol> session, core::URLRequest request,
                core::URLSessionProtocol::DataTaskCompletion completion)
        : state_(std::move(state)),
          origin_(std::move(origin)),
          session_(std::move(session)),
          request_(std::move(request)),
          completion_(std::move(completion)) {}

    void cancel() override {
        // The State is locked only after mutex_ is released below, so the two mutexes are never
        // held together here.
        auto state = state_.lock();
        std::shared_ptr<core::URLSessionDataTask> task;
        bool started = false;
        {
            std::lock_guard lock(mutex_);
            // A second cancel returns at once. Clearing completion_ under the lock means a later
            // complete() finds nothing to call.
            if (cancelled_) {
                return;
            }
            cancelled_ = true;
            completion_ = nullptr;
            task = task_.lock();
            started = started_;
        }
        // A started fetch keeps its place, because release runs from the task's completion, not
        // from here. If the weak task pointer has expired, there is nothing to stop.
        if (started) {
            if (task) {
                task->cancel();  // its place is given back when the transfer has ended
            }
            return;
        }
        // An unstarted fetch leaves its host's waiting queue, so release never starts it. If the
        // fetch had already been taken off the queue, start() sees cancelled_ instead.
        if (state) {
            std::lock_guard lock(state->mutex);
            auto& waiting = state->hosts[origin_].waiting;
            std::erase_if(waiting, [this](const auto& queued) { return queued.get() == this; });
        }
    }

    void start(const std::shared_ptr<TileFetches::State>& state,
               const std::shared_ptr<QueuedFetch>& self) {
        // The session is not kept: one that keeps its tasks would keep this fetch too.
        const auto session = std::move(session_);
        // The completion holds state and self strongly until the transfer ends. The caller's
        // completion runs before release, so the place stays taken while the body is handled.
        auto task = session->dataTask(
            std::move(request_), [state, self](std::optional<std::string> data,
                                               std::optional<core::URLResponse> response,
                                               std::optional<core::Error> error) {
                self->complete(std::move(data), std::move(response), std::move(error));
                TileFetches::State::release(state, self->origin_);
            });
        bool cancelled = false;
        {
            std::lock_guard lock(mutex_);
            // task_ and started_ are set together under mutex_, so cancel() sees either an
            // unstarted fetch or a started one together with its task.
            task_ = task;
            started_ = true;
            cancelled = cancelled_;
        }
        if (cancelled) {
            task->cancel();  // it completes at once, giving its place back
        } else {
            task->resume();
        }
    }

    const std::string& origin() const { return origin_; }

  private:
    void complete(std::optional<std::string> data, std::optional<core::URLResponse> response,
                  std::optional<core::Error> error) {
        core::URLSessionProtocol::DataTaskCompletion completion;
        {
            std::lock_guard lock(mutex_);
            // The completion is moved out under the lock and called outside it, so it runs at most
            // once and a racing cancel() either clears it first or finds it already gone.
            completion = std::move(completion_);
            completion_ = nullptr;
        }
        if (completion) {
            // The body is gone when this returns: what a layer keeps is its decoded tile.
            completion(std::move(data), std::move(response), std::move(error));
        }
    }

    std::weak_ptr<TileFetches::State> state_;
    const std::string origin_;
    std::shared_ptr<core::URLSessionProtocol> session_;
    core::URLRequest request_;
    std::mutex mutex_;
    core::URLSessionProtocol::DataTaskCompletion completion_;
    // Weak: the task's completion holds this fetch, and the session holds the task until then.
    std::weak_ptr<core::URLSessionDataTask> task_;
    bool started_ = false;
    bool cancelled_ = false;
};

}  // namespace

// Called once for each started fetch, when its transfer ends. If nothing waits, running drops by
// one; otherwise the place passes straight to the first waiter, so running stays the same.
void TileFetches::State::release(const std::shared_ptr<State>& state, const std::string& origin) {
    std::shared_ptr<QueuedFetch> next;
    {
        std::lock_guard lock(state->mutex);
        auto& host = state->hosts[origin];
        if (host.waiting.empty()) {
            --host.running;
            return;
        }
        next = std::move(host.waiting.front());
        host.waiting.pop_front();
    }
    // start is called outside the State mutex, since the new task's completion may enter release
    // again.
    next->start(state, next);
}

TileFetches::TileFetches(std::size_t perHost) : state_(std::make_shared<State>(perHost)) {}

TileFetches::~TileFetches() = default;

// A function-local static, built on first use with the default limit of kFetchesPerHost per
// origin.
TileFetches& TileFetches::shared() {
    static TileFetches fetches;
    return fetches;
}

std::shared_ptr<TileFetches::Fetch> TileFetches::fetch(
    std::shared_ptr<core::URLSessionProtocol> session, core::URLRequest request,
    core::URLSessionProtocol::DataTaskCompletion completion) {
    auto fetch = std::make_shared<QueuedFetch>(state_, originOf(request.url), std::move(session),
                                               std::move(request), std::move(completion));
    {
        std::lock_guard lock(state_->mutex);
        auto& host = state_->hosts[fetch->origin()];
        // With perHost 6 and six running, a seventh fetch waits; running grows only for fetches
        // that start now.
        if (host.running >= state_->perHost) {
            host.waiting.push_back(fetch);
            return fetch;
        }
        ++host.running;
        host.most = std::max(host.most, host.running);
    }
    // Started outside the lock; the shared_ptr to the fetch is returned either way, so the caller
    // can cancel it.
    fetch->start(state_, fetch);
    return fetch;
}

std::size_t TileFetches::inFlight(const core::URL& url) const {
    std::lock_guard lock(state_->mutex);
    // find rather than operator[], so asking about an origin never fetched gives 0 without
    // creating an entry.
    const auto host = state_->hosts.find(originOf(url));
    return host == state_->hosts.end() ? 0 : host->second.running;
}

std::size_t TileFetches::mostInFlight(const core::URL& url) const {
    std::lock_guard lock(state_->mutex);
    const auto host = state_->hosts.find(originOf(url));
    return host == state_->hosts.end() ? 0 : host->second.most;
}

std::size_t TileFetches::waiting(const core::URL& url) const {
    std::lock_guard lock(state_->mutex);
    const auto host = state_->hosts.find(originOf(url));
    return host == state_->hosts.end() ? 0 : host->second.waiting.size();
}

}  // namespace platform::map
