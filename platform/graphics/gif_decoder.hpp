#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "platform/graphics/image.hpp"

namespace platform::graphics {

/// One composed frame of a GIF: the whole canvas as it shows at that frame, and the delay
/// written in the file, in seconds (0 when the file gives none).
struct GifFrame {
    Image image;
    double delay = 0;
};

/// Decodes GIF bytes with giflib into composed frames (disposal and transparency applied).
/// Frames are read one at a time, each held against `limits` before it is decoded.
class GifDecoder {
  public:
    static bool isGif(std::span<const std::uint8_t> bytes);
    /// The first `mostFrames` frames. None when the bytes are not a readable GIF, or when the
    /// screen, a frame, or all frames together (each a whole screen) pass `limits`.
    static std::optional<std::vector<GifFrame>> decode(
        std::span<const std::uint8_t> bytes, const ImageLimits& limits = ImageLimits::picture(),
        std::size_t mostFrames = std::numeric_limits<std::size_t>::max());
};

}  // namespace platform::graphics
