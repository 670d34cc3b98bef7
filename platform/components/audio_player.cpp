/*
 * Plays one decoded sound. create reads the SoundData, play hands it to a SoundOutput and notes
 * the start time, and stop drops the output. isPlaying asks the output when there is one; without
 * one it compares the clock against start plus duration, so a play that is only recorded still
 * ends on time. A process-wide log under one mutex collects play and stop entries from every
 * player.
 */
#include "platform/components/audio_player.hpp"

#include <mutex>

#include "platform/components/sound_output.hpp"
#include "platform/core/clock.hpp"

namespace platform::components {

namespace {

struct PlayLog {
    std::mutex mutex;
    std::vector<std::string> entries;
};

// Function-local static, built on first use and shared by all players.
PlayLog& playLog() {
    static PlayLog log;
    return log;
}

void record(std::string entry) {
    auto& log = playLog();
    std::lock_guard lock(log.mutex);
    log.entries.push_back(std::move(entry));
}

}  // namespace

std::shared_ptr<AudioPlayer> AudioPlayer::create(const std::string& path,
                                                 std::optional<core::Error>& error) {
    std::string reason;
    auto sound = SoundData::read(path, &reason);
    // On failure the error carries the path and SoundData::read's reason, and the caller gets a
    // null player.
    if (!sound) {
        // The platform's "unsupported file" status.
        error = core::Error{"NSOSStatusErrorDomain",
                            1954115647,
                            "The sound file " + path + " cannot be played: " + reason,
                            {}};
        return nullptr;
    }
    // Clears an error left by an earlier call, so success leaves it empty.
    error.reset();
    // The constructor is private, so make_shared cannot reach it; the sound is held const and
    // shared with each output.
    return std::shared_ptr<AudioPlayer>(
        new AudioPlayer(path, std::make_shared<const SoundData>(std::move(*sound))));
}

AudioPlayer::AudioPlayer(std::string path, std::shared_ptr<const SoundData> sound)
    : path_(std::move(path)), sound_(std::move(sound)) {}

AudioPlayer::~AudioPlayer() {
    // Destruction cuts the sound off and logs a stop if it was still playing.
    stop();
}

double AudioPlayer::duration() const {
    return sound_->duration();
}

bool AudioPlayer::play() {
    // Releases the previous output before a new one starts, so a restart does not overlap itself.
    output_.reset();
    // May yield null with no device; startedAt_ is set regardless so isPlaying falls back to the
    // clock.
    output_ = SoundOutput::start(sound_);
    startedAt_ = core::now();
    record("play " + path_);
    return true;
}

void AudioPlayer::stop() {
    // Checked before output_ is released, since afterwards the player would only ask the clock.
    if (isPlaying()) {
        record("stop " + path_);
    }
    output_.reset();
    startedAt_.reset();
}

bool AudioPlayer::isPlaying() const {
    if (!startedAt_) {
        return false;
    }
    if (output_) {
        return !output_->isFinished();
    }
    // Started at 100.0 with duration 2.5, it reports playing until the clock reaches 102.5.
    return core::now().secondsSince1970 < startedAt_->secondsSince1970 + duration();
}

std::vector<std::string> AudioPlayer::log() {
    auto& log = playLog();
    std::lock_guard lock(log.mutex);
    return log.entries;
}

void AudioPlayer::clearLog() {
    auto& log = playLog();
    std::lock_guard lock(log.mutex);
    log.entries.clear();
}

}  // namespace platform::components
