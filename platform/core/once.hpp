#pragma once

#include <condition_variable>
#include <mutex>
#include <string_view>
#include <thread>

#include "platform/core/main_queue.hpp"

namespace platform::core {

/// Runs a block at most once for the life of the object. Thread-safe: a caller that comes
/// while the block runs on another thread waits until it has finished. A call from inside
/// the block itself returns at once instead of deadlocking. A block that throws still
/// counts as run; the exception reaches its caller.
class OnceFlag {
  public:
    OnceFlag() = default;
    OnceFlag(const OnceFlag&) = delete;
    OnceFlag& operator=(const OnceFlag&) = delete;

    /// Runs the block if no call ran one before; true when this call ran it.
    bool run(const Block& block);
    /// True once a block has finished (or thrown).
    bool isDone() const;

  private:
    enum class State { fresh, running, done };
    mutable std::mutex mutex_;
    std::condition_variable finished_;
    State state_ = State::fresh;
    std::thread::id runner_;
};

/// The process-wide run-once guard: runs the block the first time `token` is given in the
/// process and never again for the same token (exact, case-sensitive comparison). Tokens
/// are kept in memory only. Callers with the same token wait for a block that is running;
/// different tokens do not hold each other up, so a block may use other tokens.
/// Returns true when this call ran the block.
bool runOnce(std::string_view token, const Block& block);

}  // namespace platform::core
