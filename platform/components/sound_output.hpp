#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform::components {

/// A decoded sound: interleaved 16-bit samples.
struct SoundData {
    int sampleRate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;

    double duration() const;
    /// Reads any file libsndfile knows (CAF, WAV, AIFF, FLAC, Ogg, ...); none with the reason
    /// in `error` when it cannot.
    static std::optional<SoundData> read(const std::string& path, std::string* error);
};

/// One sound playing on the sound card through ALSA's "default" device, on a thread of its
/// own, until it ends or is stopped (at the latest when this goes).
class SoundOutput {
  public:
    /// Starts playing; none when output is off or no device opens (no sound card or server).
    static std::unique_ptr<SoundOutput> start(std::shared_ptr<const SoundData> sound);
    /// Whether sound goes to a device at all; off with RIRIDODORI_AUDIO=none, and in tests.
    static bool isEnabled();
    static void setEnabled(bool enabled);

    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    /// Stops at once (waits for the device thread to let go).
    void stop();
    bool isFinished() const { return finished_; }

  private:
    SoundOutput() = default;

    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

}  // namespace platform::components
