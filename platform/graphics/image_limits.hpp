#pragma once

#include <cstdint>

namespace platform::graphics {

/// The largest image a reader decodes, held against the sizes that a file announces before
/// any pixel is decoded: a file of a few kilobytes may announce hundreds of megabytes of
/// pixels.
struct ImageLimits {
    /// Longest side, in pixels, of the image and of each frame of an animation.
    std::int64_t longestSide = 8192;
    /// Most pixels of one image, and of each frame of an animation (4 bytes each, decoded).
    std::int64_t mostPixels = std::int64_t{4096} * 4096;
    /// Most pixels of all the frames of an animation together: every frame is decoded whole,
    /// so this bounds what a screen showing it holds.
    std::int64_t mostAnimationPixels = std::int64_t{4096} * 4096;

    /// Whether an image of this size may be decoded (sides of at least one pixel).
    constexpr bool admits(std::int64_t width, std::int64_t height) const {
        return width > 0 && height > 0 && width <= longestSide && height <= longestSide &&
               width * height <= mostPixels;
    }

    /// Pictures: resources, shared images, animations from the network (64 MB decoded).
    static constexpr ImageLimits picture() { return {}; }
    /// A tile of a map layer: 256 pixels a side, or 512 on a dense screen.
    static constexpr ImageLimits mapTile() {
        return {512, std::int64_t{512} * 512, std::int64_t{512} * 512};
    }
};

}  // namespace platform::graphics
