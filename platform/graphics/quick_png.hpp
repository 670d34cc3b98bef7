#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/graphics/image.hpp"

namespace platform::graphics {

/// PNG bytes of the same pixels as `Image::pngData()`, compressed for speed rather than size
/// (zlib's fastest level, one cheap row filter): for screenshots, which are written far more
/// often than they are kept. Empty for an empty image.
std::vector<std::uint8_t> quickPNGData(const Image& image);

/// Writes `quickPNGData` to `path`; false when the image is empty or the file cannot be written.
bool writeQuickPNG(const Image& image, const std::filesystem::path& path);

}  // namespace platform::graphics
