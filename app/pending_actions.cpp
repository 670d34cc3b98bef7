/*
 * Keeps the pending push actions behind one mutex, so threads that read and write them each see
 * whole values.
 */
#include "app/pending_actions.hpp"

namespace riri {

PendingActions& PendingActions::shared() {
    // A function-local static is built once, on the first call, even when several threads make
    // that call at the same time.
    static PendingActions actions;
    return actions;
}

std::optional<std::string> PendingActions::pendingAPNSEvent() const {
    std::lock_guard lock(mutex_);
    // Returns a copy taken under the lock, so later sets do not change the caller's value.
    return pendingAPNSEvent_;
}

void PendingActions::setPendingAPNSEvent(std::optional<std::string> eventID) {
    std::lock_guard lock(mutex_);
    pendingAPNSEvent_ = std::move(eventID);
}

std::optional<std::string> PendingActions::pendingAPNSExternalUrlAction() const {
    std::lock_guard lock(mutex_);
    return pendingAPNSExternalUrlAction_;
}

void PendingActions::setPendingAPNSExternalUrlAction(std::optional<std::string> url) {
    std::lock_guard lock(mutex_);
    pendingAPNSExternalUrlAction_ = std::move(url);
}

std::optional<std::string> PendingActions::takePendingAPNSExternalUrlAction() {
    std::lock_guard lock(mutex_);
    auto url = std::move(pendingAPNSExternalUrlAction_);
    // A moved-from optional still holds a value, so it is reset to leave nothing pending.
    pendingAPNSExternalUrlAction_.reset();
    return url;
}

void PendingActions::resetForTesting() {
    std::lock_guard lock(mutex_);
    pendingAPNSEvent_.reset();
    pendingAPNSExternalUrlAction_.reset();
}

}  // namespace riri
