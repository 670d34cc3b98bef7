#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/graphics/image.hpp"

namespace platform::components {

/// A multi-frame image as a player shows it: each frame with its own delay, played in a
/// loop. GIF frames take the delay players use (the written one, or 0.1 s when that is
/// below 0.011 s).
class AnimatedImage {
  public:
    struct Frame {
        graphics::Image image;
        double delay = 0;
    };

    /// GIF or PNG bytes (a still image gives one frame without delay); none for bytes that
    /// are no image.
    static std::optional<AnimatedImage> fromData(std::span<const std::uint8_t> bytes);
    static std::optional<AnimatedImage> fromData(std::string_view bytes);
    /// An animated image's frames spread evenly over its duration; a still image gives one
    /// frame. None for an animation without frames.
    static std::optional<AnimatedImage> fromImage(const graphics::Image& image);

    const std::vector<Frame>& frames() const { return frames_; }
    /// One loop, in seconds.
    double duration() const { return duration_; }
    graphics::Size size() const { return frames_.front().image.size(); }
    /// The frame on show `elapsed` seconds after the start (looping); the first when the
    /// image does not move.
    std::size_t frameIndexAt(double elapsed) const;
    const graphics::Image& frameAt(double elapsed) const {
        return frames_[frameIndexAt(elapsed)].image;
    }

  private:
    explicit AnimatedImage(std::vector<Frame> frames);

    std::vector<Frame> frames_;
    double duration_ = 0;
};

}  // namespace platform::components
