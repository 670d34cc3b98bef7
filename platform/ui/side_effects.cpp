/*
 * Keeps one process-wide list of recorded side effects in the order they were recorded. Each
 * method takes the mutex first, so recording and reading can happen on different threads, and the
 * readers hand back copies or counts rather than references into the list.
 */
#include "platform/ui/side_effects.hpp"

namespace platform::ui {

SideEffects& SideEffects::shared() {
    // A function-local static is created on the first call, with thread-safe initialization, and
    // the same object is returned to every later caller.
    static SideEffects effects;
    return effects;
}

void SideEffects::record(std::string kind, std::string detail,
                         std::map<std::string, std::string> info) {
    std::lock_guard lock(mutex_);
    effects_.push_back({std::move(kind), std::move(detail), std::move(info)});
}

std::vector<SideEffect> SideEffects::all() const {
    std::lock_guard lock(mutex_);
    return effects_;
}

std::vector<SideEffect> SideEffects::ofKind(std::string_view kind) const {
    std::lock_guard lock(mutex_);
    std::vector<SideEffect> result;
    for (const auto& effect : effects_) {
        if (effect.kind == kind) {
            result.push_back(effect);
        }
    }
    return result;
}

std::size_t SideEffects::count(std::string_view kind) const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const auto& effect : effects_) {
        n += effect.kind == kind ? 1U : 0U;
    }
    return n;
}

void SideEffects::clear() {
    std::lock_guard lock(mutex_);
    effects_.clear();
}

}  // namespace platform::ui
