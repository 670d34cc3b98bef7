#pragma once

#include <memory>
#include <string>

#include "platform/core/main_queue.hpp"

namespace platform::core {

/// Runs blocks one at a time, in order, on a thread of its own. Destruction waits for the
/// block that is running and drops the ones not yet started.
class SerialQueue {
public:
    explicit SerialQueue(std::string label);
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    void async(Block block);
    /// Runs the block on the queue and waits for it (must not be called from the queue).
    void sync(Block block);
    bool isCurrent() const;
    const std::string& label() const;
    /// Blocks the caller until every block enqueued so far has run (tests).
    void drain();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// The global concurrent queue: a small pool of worker threads.
class ConcurrentQueue {
public:
    static ConcurrentQueue& global();
    void async(Block block);
    /// Waits until every block enqueued so far has finished (tests).
    void drain();

private:
    ConcurrentQueue();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::core
