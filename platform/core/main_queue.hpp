#pragma once

#include <functional>
#include <memory>
#include <optional>

namespace platform::core {

using Block = std::function<void()>;

/// Handle of a delayed call; cancel() stops it from running if it has not run yet and
/// releases the block (and what it captured). Destroying the handle does not cancel the call.
/// A default-constructed handle refers to nothing: cancel() does nothing on it.
class DelayedCall {
  public:
    DelayedCall() = default;
    /// Thread-safe; a call that is already running finishes.
    void cancel();
    /// True once cancel() was called (or the queue was reset) before the block started.
    bool isCancelled() const;

  private:
    friend class MainQueue;
    explicit DelayedCall(std::shared_ptr<struct DelayedCallState> state)
        : state_(std::move(state)) {}
    std::shared_ptr<struct DelayedCallState> state_;
};

/// The one main queue. async() always runs the block on a later turn, in dispatch order,
/// also when called from the main thread. Timed blocks run when the process clock
/// (Clock::current()) reaches their time.
///
/// The application runs the queue with run() on its main thread; tests drive it with
/// runUntilIdle() and advance() on a ManualClock, never by sleeping.
///
/// Every member may be called from any thread. Blocks run without any lock held, so they may
/// enqueue further blocks, cancel delayed calls or reset the queue.
class MainQueue {
  public:
    static MainQueue& shared();

    /// Enqueues the block behind every block already waiting. An empty block is ignored.
    void async(Block block);
    /// Runs the block once the process clock has moved `seconds` past now (a negative or
    /// NaN delay counts as zero). Blocks due at the same time run in the order they were
    /// scheduled; a due block joins the queue behind the blocks already waiting.
    DelayedCall asyncAfter(double seconds, Block block);

    /// Runs every block that is due now (and those they enqueue) until none is left, on the
    /// main thread only. Returns the number of blocks run.
    std::size_t runUntilIdle();
    /// Moves the manual clock forward by `seconds`, running due timed blocks in time
    /// order at their times, then runs until idle. Requires a ManualClock (throws
    /// std::logic_error otherwise).
    void advance(double seconds);
    /// Runs blocks as they come, sleeping until the next timer or dispatch, until stop().
    /// The calling thread becomes the main thread. A block that throws ends the run: the
    /// exception leaves run(), the blocks still waiting stay queued.
    void run();
    /// Makes run() return after the block it is running; a stop() that comes before run()
    /// makes the next run() return at once. Blocks still waiting stay queued.
    void stop();

    /// True on the thread that runs (or last ran) the queue; before any run, the thread
    /// that first used the queue (or a main-queue-only object: see thread_check.hpp).
    bool isMainThread() const;
    /// Makes the calling thread the main thread (tests that drive the queue from a fixture).
    void adoptCurrentThread();
    /// Drops every pending block and timer (test isolation).
    void reset();
    /// Called from the enqueuing thread, without the queue's lock, whenever a block or a timer
    /// is added: a loop that waits on something other than run() (a window's events) wakes
    /// with it. An empty handler removes it.
    void setWakeHandler(Block handler);
    /// Seconds until the queue has work: 0 when a block is waiting to run, the time to the
    /// first timer otherwise; none when nothing waits at all.
    std::optional<double> secondsUntilWork() const;

    /// Number of blocks waiting to run now or later.
    std::size_t pendingCount() const;

  private:
    friend class DelayedCall;
    MainQueue();
    ~MainQueue();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// Hands a reference to a main-queue object, taken on another queue, back to the main queue
/// to be dropped there: when the screen was closed meanwhile, this reference is its last, and
/// it must not be destroyed on a session's queue.
template <typename T>
void releaseOnMainQueue(std::shared_ptr<T> object) {
    if (object) {
        MainQueue::shared().async([held = std::move(object)]() mutable { held.reset(); });
    }
}

}  // namespace platform::core
