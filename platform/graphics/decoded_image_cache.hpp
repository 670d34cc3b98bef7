#pragma once

#include <filesystem>
#include <optional>

#include "platform/graphics/image.hpp"

namespace platform::graphics {

/// The image of a large picture file, kept decoded in `cacheFolder` so that a fresh process
/// maps its pixels instead of decoding it again: a process that shows a small part of a large
/// picture (a map of one country from a picture of the world) touches only that part. The
/// cached copy belongs to one version of the source (its path, size and modification time);
/// any other version, or a cached file that does not read back whole, is decoded anew and
/// cached again. Copies are replaced by a rename only, so a mapped one stays whole. None when
/// the source cannot be decoded.
std::optional<Image> decodedImageCached(const std::filesystem::path& source,
                                        const std::filesystem::path& cacheFolder,
                                        double scale = 1.0);

}  // namespace platform::graphics
