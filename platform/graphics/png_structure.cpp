/*
 * Checks PNG bytes without decoding any pixel. isPng matches the fixed eight-byte signature, and
 * pngSizeIsDecodable reads the width and height from the header chunk that must follow it and asks
 * the limits. isWholePng runs both checks first, then walks the chunks, testing each one's length
 * against the bytes left and its zlib CRC-32 over type and data. It passes only on reaching the
 * end chunk with an image-data chunk seen before it.
 */
#include "platform/graphics/png_structure.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>

namespace platform::graphics {

namespace {

using ChunkType = std::array<std::uint8_t, 4>;

constexpr std::size_t kSignatureSize = 8;
constexpr ChunkType kHeader = {'I', 'H', 'D', 'R'};
constexpr ChunkType kImageData = {'I', 'D', 'A', 'T'};
constexpr ChunkType kEnd = {'I', 'E', 'N', 'D'};

// The caller must ensure that at + 4 <= size; the bytes 0, 0, 1, 0 read as 256.
std::uint32_t bigEndian(std::span<const std::uint8_t> bytes, std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
}

// Has no bounds check, so four bytes from `at` must exist.
bool isType(std::span<const std::uint8_t> bytes, std::size_t at, const ChunkType& type) {
    return std::equal(type.begin(), type.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

bool isPng(std::span<const std::uint8_t> bytes) {
    static constexpr std::array<std::uint8_t, kSignatureSize> kSignature = {0x89, 'P',  'N',  'G',
                                                                            '\r', '\n', 0x1a, '\n'};
    return bytes.size() >= kSignatureSize &&
           std::equal(kSignature.begin(), kSignature.end(), bytes.begin());
}

bool pngSizeIsDecodable(std::span<const std::uint8_t> bytes, const ImageLimits& limits) {
    // The header chunk comes first in every PNG: its width and height, big-endian, follow
    // the signature and the chunk's length and type.
    if (bytes.size() < 24 || !isType(bytes, 12, kHeader)) {
        return false;
    }
    // The 8 signature bytes, the 4 length bytes and the 4 type bytes put the width at 16 and the
    // height at 20, which is why 24 bytes are the minimum.
    return limits.admits(bigEndian(bytes, 16), bigEndian(bytes, 20));
}

bool isWholePng(std::span<const std::uint8_t> bytes, const ImageLimits& limits) {
    if (!isPng(bytes) || !pngSizeIsDecodable(bytes, limits)) {
        return false;
    }
    bool hasImageData = false;
    std::size_t at = kSignatureSize;
    // Each chunk: its data's length, its type, the data, a CRC-32 of type and data.
    while (bytes.size() - at >= 12) {
        const std::size_t length = bigEndian(bytes, at);
        // Written as a subtraction, so a huge length cannot overflow; the loop already keeps at
        // least 12 bytes left.
        if (length > bytes.size() - at - 12) {
            return false;  // cut short
        }
        const std::uint8_t* typeAndData = bytes.data() + at + 4;
        // The CRC covers the 4 type bytes plus the data, and the stored value follows the data at
        // at + 8 + length.
        const auto checksum =
            ::crc32(::crc32(0L, Z_NULL, 0), typeAndData, static_cast<uInt>(length + 4));
        if (checksum != bigEndian(bytes, at + 8 + length)) {
            return false;
        }
        // The flag stays set, so an end chunk before any image data fails.
        hasImageData = hasImageData || isType(bytes, at + 4, kImageData);
        if (isType(bytes, at + 4, kEnd)) {
            return hasImageData;
        }
        // Steps over the length, type, data and CRC fields.
        at += 12 + length;
    }
    return false;  // no end chunk
}

}  // namespace platform::graphics
