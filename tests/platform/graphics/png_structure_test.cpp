/*
 * Tests isWholePng, which judges from a PNG's structure alone whether a map tile's bytes arrived
 * whole. It is run against a blank 256 × 256 tile and damaged variants of that tile. Where
 * decoding matters, a case is first checked with Image::fromData, to show where the structural
 * check agrees with a real decode and where it cannot.
 */
#include "platform/graphics/png_structure.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/graphics/image.hpp"
#include "tests/support/png_builder.hpp"

namespace platform::graphics {
namespace {

using riri::testing::makeBlankPng;
using riri::testing::makeUndecodablePng;

std::span<const std::uint8_t> pngBytes(const std::string& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

TEST(PngStructure, AWholeTileIsToldFromADamagedOneWithoutDecoding) {
    const std::string tile = makeBlankPng(256, 256);
    ASSERT_TRUE(Image::fromData(std::string_view(tile), 1.0, ImageLimits::mapTile()));
    // The image data lies between the header (33 bytes in) and the end chunk (12 bytes).
    const std::size_t inImageData = 33 + (tile.size() - 33 - 12) / 2;
    std::string flipped = tile;
    // Changes exactly one bit and keeps the size, so only a check of the contents, not of the
    // lengths, can reject it.
    flipped[inImageData] = static_cast<char>(flipped[inImageData] ^ 0x10);
    // Dropping the last 12 bytes removes the end chunk whole and leaves every earlier chunk
    // intact.
    std::string withoutEnd = tile.substr(0, tile.size() - 12);
    const std::string undecodable = makeUndecodablePng(256, 256);
    // Confirms that this tile really fails to decode, so its true result below shows that
    // isWholePng does not decode.
    ASSERT_FALSE(Image::fromData(std::string_view(undecodable), 1.0, ImageLimits::mapTile()));

    struct Case {
        const char* name;
        std::string bytes;
        bool whole;
    };
    const std::vector<Case> cases{
        {"a whole tile", tile, true},
        {"a tile with bytes after its end", tile + "trailing", true},
        {"one bit flipped in its image data", flipped, false},
        // Only a decode tells this one: the renderer does.
        {"its image data replaced, the checksums made right", undecodable, true},
        {"cut in its image data", tile.substr(0, inImageData), false},
        {"cut in its end chunk's checksum", tile.substr(0, tile.size() - 1), false},
        {"without its end chunk", withoutEnd, false},
        {"the signature alone", tile.substr(0, 8), false},
        {"larger than a tile", makeBlankPng(600, 600), false},
        {"not a PNG", std::string(5000, 'x'), false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        // The map-tile limits apply here too, so a blank 600 × 600 PNG is refused even though it
        // is whole.
        EXPECT_EQ(isWholePng(pngBytes(c.bytes), ImageLimits::mapTile()), c.whole) << c.name;
    }
}

}  // namespace
}  // namespace platform::graphics
