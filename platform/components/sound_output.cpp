/*
 * Loads a sound file into 16-bit interleaved samples with libsndfile and plays it on the default
 * ALSA device on a background thread. A process-wide tri-state flag, taken from the environment on
 * first query unless set before, gates playback. start opens and configures the device, then hands
 * it and a shared reference to the sound to a thread that writes in small pieces, waits for the
 * device buffer to drain and closes it. stop or destruction raises the stop flag and joins that
 * thread.
 */
#include "platform/components/sound_output.hpp"

#include <alsa/asoundlib.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace platform::components {

namespace {

std::atomic<int>& enabledState() {
    // -1: not decided yet (the environment decides on first use).
    static std::atomic<int> state{-1};
    return state;
}

/// ALSA reports a missing card on standard error by itself; the caller handles the failure.
extern "C" void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

double SoundData::duration() const {
    // Guards default-constructed data against dividing by zero; e.g. 96000 samples, 2 channels at
    // 48000 Hz give 1 second.
    if (sampleRate <= 0 || channels <= 0) {
        return 0;
    }
    return static_cast<double>(samples.size()) / static_cast<double>(channels) /
           static_cast<double>(sampleRate);
}

std::optional<SoundData> SoundData::read(const std::string& path, std::string* error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        if (error != nullptr) {
            *error = sf_strerror(nullptr);
        }
        return std::nullopt;
    }
    // Alert sounds are short; anything beyond ten minutes is not one.
    constexpr sf_count_t kMaximumFrames = 48000LL * 600;
    // The cap counts frames, not time: 48000 frames per second for 600 seconds, so a 24000 Hz file
    // may run twenty minutes.
    if (info.channels <= 0 || info.samplerate <= 0 || info.frames > kMaximumFrames) {
        sf_close(file);
        if (error != nullptr) {
            *error = "not a playable sound";
        }
        return std::nullopt;
    }
    SoundData sound;
    sound.sampleRate = info.samplerate;
    sound.channels = info.channels;
    // Sized for every frame, then shrunk to the frames actually read, so a short read leaves no
    // trailing silence.
    sound.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
    const sf_count_t read = sf_readf_short(file, sound.samples.data(), info.frames);
    sound.samples.resize(static_cast<std::size_t>(std::max<sf_count_t>(read, 0) * info.channels));
    sf_close(file);
    return sound;
}

bool SoundOutput::isEnabled() {
    auto& state = enabledState();
    // Only the exact value "none" disables; unset or any other value enables, and a setEnabled
    // call before the first query takes precedence over the environment.
    if (state.load() < 0) {
        const char* setting = std::getenv("RIRIDODORI_AUDIO");
        state.store(setting != nullptr && std::strcmp(setting, "none") == 0 ? 0 : 1);
    }
    return state.load() == 1;
}

void SoundOutput::setEnabled(bool enabled) {
    enabledState().store(enabled ? 1 : 0);
}

std::unique_ptr<SoundOutput> SoundOutput::start(std::shared_ptr<const SoundData> sound) {
    if (!sound || sound->samples.empty() || !isEnabled()) {
        return nullptr;
    }
    // The handler is process-wide, so it also silences ALSA's own printing for every later ALSA
    // call.
    snd_lib_error_set_handler(quietAlsa);
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) {
        return nullptr;
    }
    // The 1 permits software resampling, and 100000 microseconds asks for about 100 ms of device
    // latency.
    if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED,
                           static_cast<unsigned>(sound->channels),
                           static_cast<unsigned>(sound->sampleRate), 1, 100'000) < 0) {
        snd_pcm_close(pcm);
        return nullptr;
    }
    std::unique_ptr<SoundOutput> output(new SoundOutput());
    output->thread_ =
        std::thread([pcm, sound, stop = &output->stopRequested_, finished = &output->finished_] {
            const auto channels = static_cast<std::size_t>(sound->channels);
            const std::size_t frames = sound->samples.size() / channels;
            // Written in pieces of 20 ms, so a stop takes effect quickly.
            const std::size_t piece = static_cast<std::size_t>(sound->sampleRate) / 50 + 1;
            std::size_t at = 0;
            while (at < frames && !stop->load()) {
                const auto count = static_cast<snd_pcm_uframes_t>(std::min(piece, frames - at));
                snd_pcm_sframes_t written =
                    snd_pcm_writei(pcm, &sound->samples[at * channels], count);
                if (written < 0) {
                    // Recovers from an underrun or suspend; a write that still fails ends playback
                    // early.
                    written = snd_pcm_recover(pcm, static_cast<int>(written), 1);
                }
                if (written < 0) {
                    break;
                }
                // A partial write advances only by the frames the device took, and the rest is
                // written next round.
                at += static_cast<std::size_t>(written);
            }
            // What the device still holds plays out unless a stop comes first.
            snd_pcm_sframes_t delay = 0;
            while (!stop->load() && snd_pcm_delay(pcm, &delay) == 0 && delay > 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            // Discards whatever the device still holds, which after a stop cuts the sound at once.
            snd_pcm_drop(pcm);
            snd_pcm_close(pcm);
            finished->store(true);
        });
    return output;
}

SoundOutput::~SoundOutput() {
    stop();
}

void SoundOutput::stop() {
    // A second call finds the thread no longer joinable and returns at once; a thread that already
    // finished is still joined here.
    stopRequested_.store(true);
    if (thread_.joinable()) {
        thread_.join();
    }
}

}  // namespace platform::components
