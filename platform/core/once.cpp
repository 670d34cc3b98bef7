/*
 * Implements the run-once guards. OnceFlag moves one block from fresh through running to done
 * under a mutex and condition variable. runOnce maps each token text to its own flag in a
 * process-wide registry.
 */
#include "platform/core/once.hpp"

#include <map>
#include <memory>
#include <new>
#include <string>

namespace platform::core {

bool OnceFlag::run(const Block& block) {
    {
        std::unique_lock lock(mutex_);
        // This is checked before waiting, because otherwise the running thread would wait for
        // itself.
        if (state_ == State::running && runner_ == std::this_thread::get_id()) {
            return false;
        }
        finished_.wait(lock, [this] { return state_ != State::running; });
        if (state_ == State::done) {
            return false;
        }
        state_ = State::running;
        runner_ = std::this_thread::get_id();
    }
    // Its destructor marks the flag done and wakes the waiters, both on a normal return and when
    // the block throws.
    struct MarkDone {
        OnceFlag& flag;
        ~MarkDone() {
            {
                std::lock_guard lock(flag.mutex_);
                flag.state_ = State::done;
                flag.runner_ = {};
            }
            flag.finished_.notify_all();
        }
    } markDone{*this};
    if (block) {
        block();
    }
    return true;
}

bool OnceFlag::isDone() const {
    std::lock_guard lock(mutex_);
    return state_ == State::done;
}

namespace {

struct OnceRegistry {
    std::mutex mutex;
    // One flag per token; nodes of a map never move, so a flag outlives the lookup lock.
    std::map<std::string, std::unique_ptr<OnceFlag>, std::less<>> flags;
};

OnceRegistry& onceRegistry() {
    // Never destroyed: a once-guarded block may run on a thread during exit.
    alignas(OnceRegistry) static unsigned char storage[sizeof(OnceRegistry)];
    // Placement new into static storage means no destructor is ever registered for the registry.
    static OnceRegistry* const instance = ::new (storage) OnceRegistry();
    return *instance;
}

}  // namespace

bool runOnce(std::string_view token, const Block& block) {
    OnceRegistry& registry = onceRegistry();
    OnceFlag* flag = nullptr;
    {
        std::lock_guard lock(registry.mutex);
        auto found = registry.flags.find(token);
        if (found == registry.flags.end()) {
            found = registry.flags.emplace(std::string(token), std::make_unique<OnceFlag>()).first;
        }
        flag = found->second.get();
    }
    // The block runs after the registry lock is released, so it may call runOnce with other
    // tokens; the flag's map node stays in place meanwhile.
    return flag->run(block);
}

}  // namespace platform::core
