#pragma once

#include <memory>
#include <string>

#include "platform/core/main_queue.hpp"

namespace platform::core {

/// Runs blocks one at a time, in order, on a thread of its own. Destruction waits for the
/// block that is running and drops the ones not yet started. A block may destroy the queue
/// that runs it: the thread then finishes that block and ends on its own.
///
/// A block that throws from async() is reported on standard error; the queue goes on.
class SerialQueue {
  public:
    explicit SerialQueue(std::string label);
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    /// Enqueues the block; an empty block is ignored.
    void async(Block block);
    /// Runs the block on the queue and waits for it; what it throws is rethrown here.
    /// Called from the queue itself, it runs the block at once instead of deadlocking.
    void sync(Block block);
    bool isCurrent() const;
    const std::string& label() const;
    /// Blocks the caller until every block enqueued so far has run (tests). Does nothing
    /// when called from the queue itself.
    void drain();

  private:
    struct Impl;
    std::shared_ptr<Impl> impl_;  // shared with the queue's thread, which may outlive us
};

/// The global concurrent queue: a small pool of worker threads. A block that throws is
/// reported on standard error.
class ConcurrentQueue {
  public:
    static ConcurrentQueue& global();
    /// Enqueues the block; an empty block is ignored.
    void async(Block block);
    /// Waits until no block is waiting or running (tests). Throws std::logic_error when
    /// called from one of the pool's own threads, where it could never return.
    void drain();
    /// Number of worker threads.
    std::size_t width() const;

  private:
    ConcurrentQueue();
    ~ConcurrentQueue();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::core
