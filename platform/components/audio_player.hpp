#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/date.hpp"
#include "platform/core/error.hpp"

namespace platform::components {

struct SoundData;
class SoundOutput;

/// Plays one sound file: read with libsndfile, played on the sound card where a device opens
/// (see SoundOutput); without one the play is only recorded and lasts the sound's duration on
/// the application's clock, and nothing fails. A player that stops or goes away cuts its sound
/// off, so holding a new player in place of the old one ends the old sound.
class AudioPlayer {
  public:
    /// The player of a file; none with the error when it cannot be read as sound.
    static std::shared_ptr<AudioPlayer> create(const std::string& path,
                                               std::optional<core::Error>& error);

    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    const std::string& path() const { return path_; }
    double duration() const;
    bool prepareToPlay() const { return true; }
    /// Starts from the beginning (a play under way starts over).
    bool play();
    void stop();
    bool isPlaying() const;
    /// Whether the sound reached a device (false: only recorded).
    bool isOnDevice() const { return output_ != nullptr; }

    /// What players did, oldest first, "play <path>" and "stop <path>" (a stop is recorded
    /// only for a sound still playing); for tests and diagnostics.
    static std::vector<std::string> log();
    static void clearLog();

  private:
    AudioPlayer(std::string path, std::shared_ptr<const SoundData> sound);

    std::string path_;
    std::shared_ptr<const SoundData> sound_;
    std::unique_ptr<SoundOutput> output_;
    std::optional<core::Date> startedAt_;
};

}  // namespace platform::components
