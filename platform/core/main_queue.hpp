#pragma once

#include <functional>
#include <memory>

namespace platform::core {

using Block = std::function<void()>;

/// Handle of a delayed call; cancel() stops it from running if it has not run yet.
/// Destroying the handle does not cancel the call.
class DelayedCall {
public:
    DelayedCall() = default;
    void cancel();
    bool isCancelled() const;

private:
    friend class MainQueue;
    explicit DelayedCall(std::shared_ptr<struct DelayedCallState> state) : state_(std::move(state)) {}
    std::shared_ptr<struct DelayedCallState> state_;
};

/// The one main queue. async() always runs the block on a later turn, in dispatch order,
/// also when called from the main thread. Timed blocks run when the process clock
/// (Clock::current()) reaches their time.
///
/// The application runs the queue with run() on its main thread; tests drive it with
/// runUntilIdle() and advance() on a ManualClock, never by sleeping.
class MainQueue {
public:
    static MainQueue& shared();

    void async(Block block);
    DelayedCall asyncAfter(double seconds, Block block);

    /// Runs every block that is due now (and those they enqueue) until none is left.
    /// Returns the number of blocks run.
    std::size_t runUntilIdle();
    /// Moves the manual clock forward by `seconds`, running due timed blocks in time
    /// order at their times, then runs until idle. Requires a ManualClock.
    void advance(double seconds);
    /// Runs blocks as they come, sleeping until the next timer or dispatch, until stop().
    void run();
    void stop();

    /// True on the thread that runs (or last ran) the queue; before any run, the thread
    /// that first used the queue.
    bool isMainThread() const;
    /// Makes the calling thread the main thread (tests that drive the queue from a fixture).
    void adoptCurrentThread();
    /// Drops every pending block and timer (test isolation).
    void reset();
    /// Number of blocks waiting to run now or later.
    std::size_t pendingCount() const;

private:
    MainQueue();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::core
