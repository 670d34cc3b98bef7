#include "platform/map/decoded_tiles.hpp"

#include <gtest/gtest.h>

#include <cairo.h>

namespace platform::map {
namespace {

graphics::Image tile() {
    return *graphics::Image::fromSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 100, 100));
}

// 40,000 bytes of pixels and a little for the entry.
constexpr std::size_t kTileBytes = 40000 + 256;

TEST(DecodedTilesTest, TilesDrawnLongestAgoGoPastTheBudgetAndTilesOnScreenStay) {
    DecodedTiles tiles(3 * kTileBytes);
    const DecodedTiles::Key a{0, 0, 1}, b{1, 0, 1}, c{0, 1, 1}, d{1, 1, 1}, e{0, 0, 2};
    for (const auto& key : {a, b, c}) {
        tiles.beginDrawing();
        tiles.keep(key, tile());
    }
    EXPECT_EQ(tiles.bytes(), 3 * kTileBytes);

    tiles.beginDrawing();
    ASSERT_NE(tiles.find(a), nullptr);  // a is on screen again
    tiles.keep(d, tile());
    EXPECT_EQ(tiles.find(b), nullptr) << "the tile drawn longest ago went";
    EXPECT_NE(tiles.find(c), nullptr);
    EXPECT_EQ(tiles.bytes(), 3 * kTileBytes);

    // Everything on screen stays, even past the budget: it is drawn now.
    tiles.beginDrawing();
    for (const auto& key : {a, c, d}) {
        ASSERT_NE(tiles.find(key), nullptr);
    }
    tiles.keep(e, tile());
    EXPECT_EQ(tiles.count(), 4u);
    // Off screen at the next arrival, the oldest go until the budget holds.
    tiles.beginDrawing();
    tiles.keep(b, tile());
    EXPECT_LE(tiles.bytes(), 3 * kTileBytes);
    EXPECT_NE(tiles.find(b), nullptr);
}

TEST(DecodedTilesTest, EmptyTilesAreKeptAndBoundedToo) {
    DecodedTiles tiles(10 * 256);
    for (std::int64_t x = 0; x < 100; ++x) {
        tiles.beginDrawing();
        tiles.keep({x, 0, 7}, std::nullopt);
    }
    const auto* last = tiles.find({99, 0, 7});
    ASSERT_NE(last, nullptr);
    EXPECT_FALSE(*last);
    EXPECT_LE(tiles.count(), 10u);
}

}  // namespace
}  // namespace platform::map
