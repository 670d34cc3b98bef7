#pragma once

#include <cstdint>
#include <span>

#include "platform/graphics/image_limits.hpp"

namespace platform::graphics {

/// Whether the bytes start with the PNG signature.
bool isPng(std::span<const std::uint8_t> bytes);

/// Whether the PNG's header announces a size that `limits` admit.
bool pngSizeIsDecodable(std::span<const std::uint8_t> bytes, const ImageLimits& limits);

/// Whether the bytes hold one whole PNG file: the signature, a header announcing a size that
/// `limits` admit, image data, the end chunk, and every chunk's checksum right. No pixel is
/// decoded: a file that decoded when it was written and was damaged since (overwritten, cut
/// short, a flipped bit) fails here at a small part of a decode's cost.
bool isWholePng(std::span<const std::uint8_t> bytes, const ImageLimits& limits);

}  // namespace platform::graphics
