/*
 * A process-wide session whose state sits behind one mutex, which every accessor locks. activate
 * switches the state at once and tells the delegate later on the main queue.
 * updateApplicationContext records contexts only while paired. setPaired and resetForTesting let
 * tests set the pairing and clear all state.
 */
#include "platform/watch/watch_session.hpp"

#include "platform/core/main_queue.hpp"

namespace platform::watch {

WatchSession& WatchSession::defaultSession() {
    // A function-local static, so it lives until exit; that keeps `this` valid in the block queued
    // by activate.
    static WatchSession session;
    return session;
}

void WatchSession::setDelegate(std::weak_ptr<WatchSessionDelegate> delegate) {
    std::lock_guard lock(mutex_);
    // Held weakly, so the session does not keep its delegate alive.
    delegate_ = std::move(delegate);
}

std::shared_ptr<WatchSessionDelegate> WatchSession::delegate() const {
    std::lock_guard lock(mutex_);
    return delegate_.lock();
}

void WatchSession::activate() {
    {
        std::lock_guard lock(mutex_);
        state_ = ActivationState::activated;
    }
    // Queued after the lock is released. The delegate and state are read when the block runs, so a
    // delegate set in between is told, and a state reset in between is reported as reset.
    core::MainQueue::shared().async([this] {
        if (auto target = delegate()) {
            target->activationDidComplete(*this, activationState(), std::nullopt);
        }
    });
}

ActivationState WatchSession::activationState() const {
    std::lock_guard lock(mutex_);
    return state_;
}

bool WatchSession::isPaired() const {
    std::lock_guard lock(mutex_);
    return paired_;
}

bool WatchSession::isWatchAppInstalled() const {
    std::lock_guard lock(mutex_);
    // Installed counts only while paired: setPaired(false, true) gives false here.
    return paired_ && appInstalled_;
}

std::optional<core::Error> WatchSession::updateApplicationContext(
    const core::PlistDictionary& context) {
    std::lock_guard lock(mutex_);
    // Unpaired calls return an error and record nothing; activation is not checked.
    if (!paired_) {
        return core::Error{
            kWatchErrorDomain, kWatchErrorDeviceNotPaired, "The watch is not paired.", {}};
    }
    sent_.push_back(context);
    return std::nullopt;
}

std::vector<core::PlistDictionary> WatchSession::sentContexts() const {
    std::lock_guard lock(mutex_);
    // Returns a copy taken under the lock.
    return sent_;
}

void WatchSession::setPaired(bool paired, bool watchAppInstalled) {
    std::lock_guard lock(mutex_);
    paired_ = paired;
    appInstalled_ = watchAppInstalled;
}

// An activation callback already queued still runs.
void WatchSession::resetForTesting() {
    std::lock_guard lock(mutex_);
    delegate_.reset();
    state_ = ActivationState::notActivated;
    paired_ = false;
    appInstalled_ = false;
    sent_.clear();
}

}  // namespace platform::watch
