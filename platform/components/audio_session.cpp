/*
 * Records the shared session's category, mode and active flag behind one mutex; the setters only
 * store values and the getters return copies.
 */
#include "platform/components/audio_session.hpp"

namespace platform::components {

AudioSession& AudioSession::shared() {
    static AudioSession session;
    return session;
}

std::optional<core::Error> AudioSession::setCategory(const std::string& category,
                                                     const std::string& mode) {
    // An empty category is rejected before locking, leaving both category and mode unchanged.
    if (category.empty()) {
        return core::Error{"AudioSession", -50, "The audio session has no such category.", {}};
    }
    std::lock_guard lock(mutex_);
    category_ = category;
    mode_ = mode;
    return std::nullopt;
}

std::optional<core::Error> AudioSession::setActive(bool active) {
    std::lock_guard lock(mutex_);
    active_ = active;
    // Activation is only recorded, so this returns no error for either value.
    return std::nullopt;
}

std::string AudioSession::category() const {
    std::lock_guard lock(mutex_);
    return category_;
}

std::string AudioSession::mode() const {
    std::lock_guard lock(mutex_);
    return mode_;
}

bool AudioSession::isActive() const {
    std::lock_guard lock(mutex_);
    return active_;
}

void AudioSession::reset() {
    std::lock_guard lock(mutex_);
    // Same values as the member initialisers, so a reset session matches a new one.
    category_ = "soloAmbient";
    mode_ = kModeDefault;
    active_ = false;
}

}  // namespace platform::components
