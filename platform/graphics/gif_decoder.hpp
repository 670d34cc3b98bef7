#pragma once

#include <cstdint>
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
class GifDecoder {
  public:
    static bool isGif(std::span<const std::uint8_t> bytes);
    /// None when the bytes are not a readable GIF, or the canvas is unreasonably large.
    static std::optional<std::vector<GifFrame>> decode(std::span<const std::uint8_t> bytes);
};

}  // namespace platform::graphics
