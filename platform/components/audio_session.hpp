#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "platform/core/error.hpp"

namespace platform::components {

/// The process's audio session: the category and mode the application plays in, and whether
/// it is active. Sound plays here whatever the session says; the session records what the
/// application asked for, for tests and diagnostics. Any thread may call it.
class AudioSession {
  public:
    static constexpr const char* kCategoryPlayback = "playback";
    static constexpr const char* kModeDefault = "default";

    static AudioSession& shared();

    /// Sets the category and mode; an error for an empty category.
    std::optional<core::Error> setCategory(const std::string& category,
                                           const std::string& mode = kModeDefault);
    std::optional<core::Error> setActive(bool active);

    std::string category() const;
    std::string mode() const;
    bool isActive() const;
    /// Back to the first state (tests).
    void reset();

  private:
    mutable std::mutex mutex_;
    std::string category_ = "soloAmbient";
    std::string mode_ = kModeDefault;
    bool active_ = false;
};

}  // namespace platform::components
