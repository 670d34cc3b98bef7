/*
 * Simulates a URL session for tests without a network. Replies are queued or produced by a
 * handler, each resumed task takes the next one, and every delivery runs as a block on a private
 * serial queue that serves as the delegate queue. A task either hands the whole body to a
 * completion callback or, in delegate form, reports the response, waits for the delegate's
 * disposition, then passes each chunk and finally the completion. Core holds the state that
 * session and tasks share, including an invalidated flag that stops further deliveries and a count
 * of posted blocks that drain() uses.
 */
#include "tests/support/scripted_url_session.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <mutex>

namespace riri::testing {

namespace core = platform::core;

// An empty body adds no chunk, so a completion still gets empty data (not none) while a delegate
// gets no didReceiveData call.
ScriptedReply ScriptedReply::http(int statusCode, std::string body, core::HTTPHeaders headers) {
    ScriptedReply reply;
    reply.statusCode = statusCode;
    reply.headers = std::move(headers);
    if (!body.empty()) {
        reply.chunks.push_back(std::move(body));
    }
    return reply;
}

ScriptedReply ScriptedReply::json(std::string body, int statusCode) {
    return http(statusCode, std::move(body), {{"Content-Type", "application/json"}});
}

// Unlike http(), this sets no headers, and empty chunks are kept, each becoming its own
// didReceiveData call.
ScriptedReply ScriptedReply::chunked(int statusCode, std::vector<std::string> chunks) {
    ScriptedReply reply;
    reply.statusCode = statusCode;
    reply.chunks = std::move(chunks);
    return reply;
}

// Kind none means no response is made, so the task ends with this error alone.
ScriptedReply ScriptedReply::failure(core::Error error) {
    ScriptedReply reply;
    reply.kind = Kind::none;
    reply.error = std::move(error);
    return reply;
}

ScriptedReply ScriptedReply::failure(long urlErrorCode) {
    return failure(core::makeURLError(urlErrorCode));
}

// The status 0 goes unused, because a notHTTP response is built from the URL alone; the body still
// reaches the completion or the delegate.
ScriptedReply ScriptedReply::notHTTP(std::string body) {
    ScriptedReply reply = http(0, std::move(body));
    reply.kind = Kind::notHTTP;
    return reply;
}

// No response and no error: the task still completes, with no data, response or error.
ScriptedReply ScriptedReply::nothing() {
    ScriptedReply reply;
    reply.kind = Kind::none;
    return reply;
}

namespace {

class ScriptedTask;

}  // namespace

// Tasks hold Core by shared_ptr, so one outliving the session finds queue already moved out and
// posts nothing; `owner` is the session passed to each delivered block.
struct ScriptedURLSession::Core : std::enable_shared_from_this<Core> {
    Core(ScriptedURLSession& session, std::weak_ptr<core::URLSessionDataDelegate> del)
        : owner(session),
          delegate(std::move(del)),
          queue(std::make_unique<core::SerialQueue>("scripted-session")) {}

    /// Runs `body` on the delegate queue unless the session is invalidated first.
    void post(std::function<void(core::URLSessionProtocol&)> body) {
        std::lock_guard lock(mutex);
        if (!queue || invalidated.load()) {
            return;
        }
        ++posted;
        // The block keeps Core alive and rechecks invalidated when it runs, so blocks queued
        // before invalidateAndCancel are skipped.
        queue->async([self = shared_from_this(), body = std::move(body)] {
            if (!self->invalidated.load()) {
                body(self->owner);
            }
        });
    }

    // Records every request, even one that gets no reply. Queued replies are used in order before
    // the handler, which is called outside the lock so that it may enqueue or query the session
    // itself.
    ScriptedReply nextReply(const core::URLRequest& request) {
        Handler fallback;
        {
            std::lock_guard lock(mutex);
            requests.push_back(request);
            if (!replies.empty()) {
                ScriptedReply reply = std::move(replies.front());
                replies.pop_front();
                return reply;
            }
            fallback = handler;
        }
        if (fallback) {
            return fallback(request);
        }
        // With nothing scripted the test fails, but the task still ends, with a cannot-connect
        // error.
        ADD_FAILURE() << "ScriptedURLSession: no reply for " << request.httpMethod << " "
                      << request.url.absoluteString();
        return ScriptedReply::failure(core::url_error::cannotConnectToHost);
    }

    core::URLSessionProtocol& owner;
    const std::weak_ptr<core::URLSessionDataDelegate> delegate;
    std::atomic<bool> invalidated{false};

    mutable std::mutex mutex;
    std::unique_ptr<core::SerialQueue> queue;
    std::deque<ScriptedReply> replies;
    Handler handler;
    std::vector<core::URLRequest> requests;
    std::size_t made = 0;
    std::size_t posted = 0;
    // Weak, so the session keeps no finished task alive; invalidateAndCancel locks the ones still
    // alive.
    std::vector<std::weak_ptr<ScriptedTask>> tasks;
};

namespace {

using Core = ScriptedURLSession::Core;

// delegateForm_ picks between the completion path and the delegate path; finished_ makes sure a
// task ends once, whichever path gets there first.
class ScriptedTask final : public core::URLSessionDataTask,
                           public std::enable_shared_from_this<ScriptedTask> {
  public:
    ScriptedTask(std::shared_ptr<Core> core, core::URLRequest request,
                 core::URLSessionProtocol::DataTaskCompletion completion,
                 std::shared_ptr<core::URLSessionDataDelegate> delegate, bool delegateForm)
        : URLSessionDataTask(nextIdentifier(), std::move(request)),
          core_(std::move(core)),
          delegateForm_(delegateForm),
          completion_(std::move(completion)),
          delegate_(std::move(delegate)) {}

    // Only the first resume of a suspended task asks for a reply, so each task uses at most one
    // scripted reply; calls after invalidation do nothing.
    void resume() override {
        {
            std::lock_guard lock(mutex_);
            if (state_ != State::suspended || core_->invalidated.load()) {
                return;
            }
            state_ = State::running;
        }
        ScriptedReply reply = core_->nextReply(originalRequest());
        auto gate = reply.holdUntil;
        // With holdUntil set, the reply is made and posted on the thread that opens the gate;
        // makeWhenOpen lets a test build the reply only at that moment.
        auto post = [self = shared_from_this(), reply = std::move(reply)] {
            ScriptedReply made = reply.makeWhenOpen ? reply.makeWhenOpen() : reply;
            self->core_->post([self, made = std::move(made)](core::URLSessionProtocol& session) {
                self->deliver(session, made);
            });
        };
        if (gate) {
            gate->whenOpen(std::move(post));
        } else {
            post();
        }
    }

    // Goes through end(), so a finished task ignores it; a response already received stays
    // attached to the cancelled error.
    void cancel() override {
        end(std::nullopt, std::nullopt, core::makeURLError(core::url_error::cancelled));
    }

    State state() const override {
        std::lock_guard lock(mutex_);
        return state_;
    }

    std::optional<core::URLResponse> response() const override {
        std::lock_guard lock(mutex_);
        return response_;
    }

    // Marks the task done without any delivery; completion and delegate move into locals, so they
    // are destroyed only after the lock is released.
    void invalidate() {
        core::URLSessionProtocol::DataTaskCompletion completion;
        std::shared_ptr<core::URLSessionDataDelegate> delegate;
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
            state_ = State::completed;
            completion = std::move(completion_);
            delegate = std::move(delegate_);
        }
    }

  private:
    // Holds the delegate's answer; dropped unanswered, it cancels the task.
    struct Responder {
        // Holds the task weakly, so an unanswered handler does not keep it alive; the answered
        // flag lets the first disposition win, including the cancel sent by the destructor.
        explicit Responder(std::weak_ptr<ScriptedTask> t, ScriptedReply r)
            : task(std::move(t)), reply(std::move(r)) {}
        ~Responder() { answer(core::ResponseDisposition::cancel); }
        Responder(const Responder&) = delete;
        Responder& operator=(const Responder&) = delete;
        void answer(core::ResponseDisposition disposition) {
            if (answered.exchange(true)) {
                return;
            }
            if (auto strong = task.lock()) {
                if (disposition == core::ResponseDisposition::allow) {
                    strong->continueAfterResponse(reply);
                } else {
                    strong->cancel();
                }
            }
        }
        std::weak_ptr<ScriptedTask> task;
        ScriptedReply reply;
        std::atomic<bool> answered{false};
    };

    bool isFinished() const {
        std::lock_guard lock(mutex_);
        return finished_;
    }

    std::optional<core::URLResponse> makeResponse(const ScriptedReply& reply) const {
        switch (reply.kind) {
            case ScriptedReply::Kind::http:
                return core::URLResponse::http(originalRequest().url, reply.statusCode,
                                               reply.headers);
            case ScriptedReply::Kind::notHTTP:
                return core::URLResponse::notHTTP(originalRequest().url, std::nullopt);
            case ScriptedReply::Kind::none:
                break;
        }
        return std::nullopt;
    }

    // Completion form: one callback with all chunks joined, or no data when there is an error or
    // no response. Delegate form: the response is stored first, so response() reports it while the
    // delegate decides.
    void deliver(core::URLSessionProtocol& session, const ScriptedReply& reply) {
        if (isFinished()) {
            return;
        }
        const auto response = makeResponse(reply);
        if (!delegateForm_) {
            std::optional<std::string> data;
            // Example: chunks "ab" and "c" with no error give data "abc".
            if (!reply.error && response) {
                data.emplace();
                for (const auto& chunk : reply.chunks) {
                    data->append(chunk);
                }
            }
            end(std::move(data), response, reply.error);
            return;
        }
        if (!response) {
            end(std::nullopt, std::nullopt, reply.error);
            return;
        }
        std::shared_ptr<core::URLSessionDataDelegate> delegate;
        {
            std::lock_guard lock(mutex_);
            response_ = response;
            delegate = delegate_;
        }
        // After the reset the handler holds the only reference to the Responder, so dropping the
        // handler uncalled cancels the task.
        auto responder = std::make_shared<Responder>(weak_from_this(), reply);
        core::URLSessionDataDelegate::ResponseHandler handler =
            [responder](core::ResponseDisposition disposition) { responder->answer(disposition); };
        responder.reset();
        if (delegate) {
            delegate->didReceiveResponse(session, *this, *response, std::move(handler));
        } else {
            // With no delegate (none was alive when the task was made), the reply goes on as if
            // allowed.
            handler(core::ResponseDisposition::allow);
        }
    }

    // Each chunk and then the end become separate blocks on the serial queue, so chunks arrive in
    // order and before completion; each chunk block rechecks finished_, so a cancel stops the
    // chunks after it.
    void continueAfterResponse(const ScriptedReply& reply) {
        for (const auto& chunk : reply.chunks) {
            core_->post([self = shared_from_this(), chunk](core::URLSessionProtocol& session) {
                std::shared_ptr<core::URLSessionDataDelegate> delegate;
                {
                    std::lock_guard lock(self->mutex_);
                    if (self->finished_) {
                        return;
                    }
                    delegate = self->delegate_;
                }
                if (delegate) {
                    delegate->didReceiveData(session, *self, chunk);
                }
            });
        }
        core_->post([self = shared_from_this(), error = reply.error](core::URLSessionProtocol&) {
            self->end(std::nullopt, std::nullopt, error);
        });
    }

    /// Ends the task once: marks it finished at once (so nothing else is delivered), then
    /// calls the completion or the delegate on the delegate queue.
    void end(std::optional<std::string> data, std::optional<core::URLResponse> response,
             std::optional<core::Error> error) {
        core::URLSessionProtocol::DataTaskCompletion completion;
        std::shared_ptr<core::URLSessionDataDelegate> delegate;
        {
            std::lock_guard lock(mutex_);
            if (finished_) {
                return;
            }
            finished_ = true;
            state_ = State::completed;
            // A response passed in replaces the stored one; otherwise the one stored by deliver,
            // if any, goes to the completion.
            if (response) {
                response_ = response;
            } else {
                response = response_;
            }
            completion = std::move(completion_);
            delegate = std::move(delegate_);
        }
        // Completion and delegate were moved out under the lock, so only this block can call them.
        core_->post([self = shared_from_this(), completion = std::move(completion),
                     delegate = std::move(delegate), data = std::move(data),
                     response = std::move(response),
                     error = std::move(error)](core::URLSessionProtocol& session) {
            if (self->delegateForm_) {
                if (delegate) {
                    delegate->didCompleteWithError(session, *self, error);
                }
            } else if (completion) {
                completion(data, response, error);
            }
        });
    }

    const std::shared_ptr<Core> core_;
    const bool delegateForm_;

    mutable std::mutex mutex_;
    State state_ = State::suspended;
    bool finished_ = false;
    std::optional<core::URLResponse> response_;
    core::URLSessionProtocol::DataTaskCompletion completion_;
    std::shared_ptr<core::URLSessionDataDelegate> delegate_;
};

}  // namespace

ScriptedURLSession::ScriptedURLSession(std::weak_ptr<core::URLSessionDataDelegate> delegate)
    : core_(std::make_shared<Core>(*this, std::move(delegate))) {}

// Invalidates and drains first, then moves the queue out under the lock so later post() calls find
// none, and destroys it after the lock is released, since blocks on that queue take the same mutex
// through post().
ScriptedURLSession::~ScriptedURLSession() {
    invalidateAndCancel();
    std::unique_ptr<core::SerialQueue> queue;
    {
        std::lock_guard lock(core_->mutex);
        queue = std::move(core_->queue);
    }
    queue.reset();
}

void ScriptedURLSession::enqueue(ScriptedReply reply) {
    std::lock_guard lock(core_->mutex);
    core_->replies.push_back(std::move(reply));
}

void ScriptedURLSession::setHandler(Handler handler) {
    std::lock_guard lock(core_->mutex);
    core_->handler = std::move(handler);
}

std::vector<core::URLRequest> ScriptedURLSession::requests() const {
    std::lock_guard lock(core_->mutex);
    return core_->requests;
}

std::size_t ScriptedURLSession::tasksMade() const {
    std::lock_guard lock(core_->mutex);
    return core_->made;
}

std::shared_ptr<core::URLSessionDataTask> ScriptedURLSession::dataTask(
    core::URLRequest request, DataTaskCompletion completion) {
    auto task = std::make_shared<ScriptedTask>(core_, std::move(request), std::move(completion),
                                               nullptr, false);
    std::lock_guard lock(core_->mutex);
    ++core_->made;
    core_->tasks.push_back(task);
    return task;
}

// The delegate is locked once, here, and the task keeps that strong reference until it ends; if it
// had already expired, the response is allowed with no delegate call.
std::shared_ptr<core::URLSessionDataTask> ScriptedURLSession::dataTask(core::URLRequest request) {
    auto task = std::make_shared<ScriptedTask>(core_, std::move(request), nullptr,
                                               core_->delegate.lock(), true);
    std::lock_guard lock(core_->mutex);
    ++core_->made;
    core_->tasks.push_back(task);
    return task;
}

core::SerialQueue& ScriptedURLSession::delegateQueue() {
    return *core_->queue;
}

void ScriptedURLSession::drain() {
    // Deliveries queue further deliveries (data after an answer, the completion after a
    // cancel), so wait until a pass queues nothing new.
    for (;;) {
        std::size_t before = 0;
        {
            std::lock_guard lock(core_->mutex);
            before = core_->posted;
        }
        delegateQueue().drain();
        std::lock_guard lock(core_->mutex);
        // An unchanged count means no block queued during the pass, so the loop ends.
        if (core_->posted == before) {
            return;
        }
    }
}

// invalidated is set before any task is ended, so no new block is posted or run; live tasks then
// end silently, with no completion or delegate call. The drain is skipped when called from the
// delegate queue itself.
void ScriptedURLSession::invalidateAndCancel() {
    std::vector<std::shared_ptr<ScriptedTask>> tasks;
    core::SerialQueue* queue = nullptr;
    {
        std::lock_guard lock(core_->mutex);
        core_->invalidated.store(true);
        for (const auto& weak : core_->tasks) {
            if (auto task = weak.lock()) {
                tasks.push_back(std::move(task));
            }
        }
        core_->tasks.clear();
        queue = core_->queue.get();
    }
    for (const auto& task : tasks) {
        task->invalidate();
    }
    if (queue != nullptr && !queue->isCurrent()) {
        queue->drain();
    }
}

}  // namespace riri::testing
