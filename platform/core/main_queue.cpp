#include "platform/core/main_queue.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>

#include "platform/core/clock.hpp"
#include "platform/core/thread_check.hpp"

namespace platform::core {

namespace {

// Timers are ordered by due time, then by the order they were scheduled in.
using TimerKey = std::pair<double, std::uint64_t>;

// With a real clock run() sleeps exactly until the next timer; the cap only bounds how
// late a timer can be when the clock is moved under it (manual clock, wall-clock jumps).
constexpr double kLongestSleep = 0.25;

}  // namespace

struct DelayedCallState {
    explicit DelayedCallState(Block b) : block(std::move(b)) {}

    /// Takes the block for running; empty when the call was cancelled.
    Block take() {
        std::lock_guard lock(mutex);
        if (cancelled.load()) {
            return {};
        }
        return std::move(block);
    }

    /// Marks the call cancelled; returns the block so that the caller destroys it
    /// outside every lock (its captures may enqueue or post when released).
    Block markCancelled() {
        std::lock_guard lock(mutex);
        cancelled.store(true);
        return std::move(block);
    }

    std::mutex mutex;
    Block block;
    std::atomic<bool> cancelled{false};
    TimerKey key{};
};

struct MainQueue::Impl {
    struct Entry {
        Block block;
        std::shared_ptr<DelayedCallState> timer;  // set for a timed block that came due
    };

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<Entry> ready;
    std::map<TimerKey, std::shared_ptr<DelayedCallState>> timers;
    std::uint64_t nextTimerSequence = 0;
    bool stopRequested = false;
    std::mutex wakeMutex;
    std::shared_ptr<const Block> wakeHandler;

    void callWakeHandler() {
        std::shared_ptr<const Block> handler;
        {
            std::lock_guard lock(wakeMutex);
            handler = wakeHandler;
        }
        if (handler) {
            (*handler)();
        }
    }
    /// Moves the timers due at `now` to the back of the ready queue, in time order.
    void promoteDue(Date now) {
        while (!timers.empty() && timers.begin()->first.first <= now.secondsSince1970) {
            const auto first = timers.begin();
            std::shared_ptr<DelayedCallState> timer = std::move(first->second);
            timers.erase(first);
            if (!timer->cancelled.load()) {
                ready.push_back(Entry{{}, std::move(timer)});
            }
        }
    }

    /// Due time of the first timer that is not cancelled (cancelled ones are dropped).
    std::optional<double> firstTimerDue() {
        while (!timers.empty()) {
            if (!timers.begin()->second->cancelled.load()) {
                return timers.begin()->first.first;
            }
            timers.erase(timers.begin());
        }
        return std::nullopt;
    }

    /// Takes the next block to run, if any is due.
    std::optional<Entry> next(Date now) {
        std::lock_guard lock(mutex);
        promoteDue(now);
        if (ready.empty()) {
            return std::nullopt;
        }
        Entry entry = std::move(ready.front());
        ready.pop_front();
        return entry;
    }

    /// Runs an entry; false when it was a delayed call cancelled in the meantime.
    static bool execute(Entry& entry) {
        Block block = entry.timer ? entry.timer->take() : std::move(entry.block);
        entry.timer.reset();
        if (!block) {
            return false;
        }
        block();
        return true;
    }
};

void DelayedCall::cancel() {
    if (!state_) {
        return;
    }
    Block dropped = state_->markCancelled();
    MainQueue::Impl& queue = *MainQueue::shared().impl_;
    std::shared_ptr<DelayedCallState> removed;
    {
        std::lock_guard lock(queue.mutex);
        auto found = queue.timers.find(state_->key);
        if (found != queue.timers.end() && found->second == state_) {
            removed = std::move(found->second);
            queue.timers.erase(found);
        }
    }
}

bool DelayedCall::isCancelled() const {
    return state_ && state_->cancelled.load();
}

MainQueue& MainQueue::shared() {
    // Built on first use and never destroyed: other threads may still enqueue while the
    // process exits.
    alignas(MainQueue) static unsigned char storage[sizeof(MainQueue)];
    static MainQueue* const instance = ::new (storage) MainQueue();
    return *instance;
}

MainQueue::MainQueue() : impl_(std::make_unique<Impl>()) {
    // Until a run adopts one, the main thread is the first that used the queue.
    static_cast<void>(isMainQueueThread());
}

MainQueue::~MainQueue() = default;

void MainQueue::async(Block block) {
    if (!block) {
        return;
    }
    const Date current = now();
    {
        std::lock_guard lock(impl_->mutex);
        // Timers that came due before this dispatch keep their place ahead of it, as they
        // would with a queue that fires timers the moment they are due.
        impl_->promoteDue(current);
        impl_->ready.push_back(Impl::Entry{std::move(block), nullptr});
    }
    impl_->wake.notify_all();
    impl_->callWakeHandler();
}

DelayedCall MainQueue::asyncAfter(double seconds, Block block) {
    auto state = std::make_shared<DelayedCallState>(std::move(block));
    if (!state->block) {
        state->cancelled.store(true);
        return DelayedCall(std::move(state));
    }
    if (!(seconds > 0.0)) {
        seconds = 0.0;
    }
    const Date due = now().addingSeconds(seconds);
    {
        std::lock_guard lock(impl_->mutex);
        state->key = TimerKey{due.secondsSince1970, impl_->nextTimerSequence++};
        impl_->timers.emplace(state->key, state);
    }
    impl_->wake.notify_all();
    impl_->callWakeHandler();
    return DelayedCall(std::move(state));
}

std::size_t MainQueue::runUntilIdle() {
    RIRI_CHECK_MAIN_QUEUE();
    std::size_t count = 0;
    while (auto entry = impl_->next(now())) {
        if (Impl::execute(*entry)) {
            ++count;
        }
    }
    return count;
}

void MainQueue::advance(double seconds) {
    const auto manual = std::dynamic_pointer_cast<ManualClock>(Clock::currentShared());
    if (!manual) {
        throw std::logic_error("MainQueue::advance needs a ManualClock installed");
    }
    if (!(seconds > 0.0)) {
        seconds = 0.0;
    }
    const Date target = manual->now().addingSeconds(seconds);
    runUntilIdle();
    for (;;) {
        std::optional<double> due;
        {
            std::lock_guard lock(impl_->mutex);
            due = impl_->firstTimerDue();
        }
        if (!due || *due > target.secondsSince1970) {
            break;
        }
        if (manual->now().secondsSince1970 < *due) {
            manual->set(Date{*due});
        }
        runUntilIdle();
    }
    if (manual->now() < target) {
        manual->set(target);
    }
    runUntilIdle();
}

void MainQueue::run() {
    adoptMainQueueThread();
    std::unique_lock lock(impl_->mutex);
    while (!impl_->stopRequested) {
        const Date current = now();
        impl_->promoteDue(current);
        if (!impl_->ready.empty()) {
            Impl::Entry entry = std::move(impl_->ready.front());
            impl_->ready.pop_front();
            lock.unlock();
            // A block that throws ends the run: what was waiting for it would wait for ever.
            Impl::execute(entry);
            entry = {};
            lock.lock();
            continue;
        }
        if (const auto due = impl_->firstTimerDue()) {
            const double wait = std::min(*due - current.secondsSince1970, kLongestSleep);
            impl_->wake.wait_for(lock, std::chrono::duration<double>(std::max(wait, 0.0)));
        } else {
            impl_->wake.wait(lock);
        }
    }
    impl_->stopRequested = false;
}

void MainQueue::stop() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopRequested = true;
    }
    impl_->wake.notify_all();
}

bool MainQueue::isMainThread() const {
    return isMainQueueThread();
}

void MainQueue::adoptCurrentThread() {
    adoptMainQueueThread();
}

void MainQueue::reset() {
    std::deque<Impl::Entry> ready;
    std::map<TimerKey, std::shared_ptr<DelayedCallState>> timers;
    {
        std::lock_guard lock(impl_->mutex);
        ready.swap(impl_->ready);
        timers.swap(impl_->timers);
        impl_->stopRequested = false;
    }
    // Dropped blocks are destroyed here, outside the lock: their captures may enqueue.
    for (auto& entry : ready) {
        if (entry.timer) {
            entry.timer->markCancelled();
        }
    }
    for (auto& [key, state] : timers) {
        state->markCancelled();
    }
}

void MainQueue::setWakeHandler(Block handler) {
    auto shared = handler ? std::make_shared<const Block>(std::move(handler)) : nullptr;
    std::lock_guard lock(impl_->wakeMutex);
    impl_->wakeHandler = std::move(shared);
}

std::optional<double> MainQueue::secondsUntilWork() const {
    const Date current = now();
    std::lock_guard lock(impl_->mutex);
    if (!impl_->ready.empty()) {
        return 0.0;
    }
    const auto due = impl_->firstTimerDue();
    if (!due) {
        return std::nullopt;
    }
    return std::max(0.0, *due - current.secondsSince1970);
}

std::size_t MainQueue::pendingCount() const {
    std::lock_guard lock(impl_->mutex);
    std::size_t count = 0;
    for (const auto& entry : impl_->ready) {
        if (!entry.timer || !entry.timer->cancelled.load()) {
            ++count;
        }
    }
    for (const auto& [key, state] : impl_->timers) {
        if (!state->cancelled.load()) {
            ++count;
        }
    }
    return count;
}

}  // namespace platform::core
