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
/// cached again. Before decoding, a copy shipped beside the source (see
/// `writeShippedDecodedImage`) is mapped instead when it was made from the same bytes. Copies
/// are replaced by a rename only, so a mapped one stays whole. None when the source cannot be
/// decoded.
std::optional<Image> decodedImageCached(const std::filesystem::path& source,
                                        const std::filesystem::path& cacheFolder,
                                        double scale = 1.0);

/// The copy shipped beside `source` when it was made from the source's bytes, mapped, else
/// the source decoded; nothing is cached. For a process that shows a large picture once in a
/// while: its first look costs a mapping instead of a decoding on the thread that draws.
std::optional<Image> shippedOrDecodedImage(const std::filesystem::path& source, double scale = 1.0);

/// Where a resource folder ships the decoded copy of `source`: "satellite.argb" beside
/// "satellite.png".
std::filesystem::path shippedDecodedImagePath(const std::filesystem::path& source);

/// Writes the decoded copy of `source` to `destination`, to ship at
/// `shippedDecodedImagePath` of the source or of any copy of it: it names its source by size
/// and contents, which survive copying the resource folder, so that no process decodes the
/// picture at all. False when the source cannot be decoded or the copy written.
bool writeShippedDecodedImage(const std::filesystem::path& source,
                              const std::filesystem::path& destination);

}  // namespace platform::graphics
