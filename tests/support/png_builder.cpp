/*
 * Builds minimal grey PNG files in memory with zlib. The width and height go into an IHDR chunk,
 * all-zero rows are deflated into one IDAT chunk, and each chunk carries its length and a CRC-32.
 * The undecodable variant overwrites the compressed stream with filler before the chunk is
 * written, so its checksum still matches the filler.
 */
#include "tests/support/png_builder.hpp"

#include <zlib.h>

#include <cstdint>
#include <stdexcept>

namespace riri::testing {

namespace {

void appendBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xff));
    }
}

// The CRC covers the four type bytes and the data but not the length, hence the concatenated
// `typed`.
void appendChunk(std::string& out, const char* type, const std::string& data) {
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    appendBigEndian(
        out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                                              static_cast<uInt>(typed.size()))));
}

std::string blankPng(int width, int height, bool garbledRows) {
    std::string header;
    appendBigEndian(header, static_cast<std::uint32_t>(width));
    appendBigEndian(header, static_cast<std::uint32_t>(height));
    header += std::string("\x01\x00\x00\x00\x00", 5);  // 1-bit grey, no interlace
    // Each row: filter byte 0, then the row's bits, all 0.
    const std::size_t rowBytes = 1 + (static_cast<std::size_t>(width) + 7) / 8;
    const std::string raw(rowBytes * static_cast<std::size_t>(height), '\0');
    // compressBound is the largest size compress2 can need; compress2 writes the actual size back
    // into packedSize, which the resize then trims to.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        throw std::runtime_error("zlib cannot compress the PNG's rows");
    }
    packed.resize(packedSize);
    if (garbledRows) {
        // No zlib stream starts so: the rows cannot be inflated.
        packed.assign(packed.size(), '\xa5');
    }
    std::string png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", "");
    return png;
}

}  // namespace

std::string makeBlankPng(int width, int height) {
    return blankPng(width, height, false);
}

std::string makeUndecodablePng(int width, int height) {
    return blankPng(width, height, true);
}

}  // namespace riri::testing
