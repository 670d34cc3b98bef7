/*
 * Checks that TileOverlay fills its URL template with tile values, and that its default load
 * returns a reply's body from a loopback server. load blocks on a promise until the loadTile
 * callback fires, so each check reads a finished result.
 */
#include "platform/map/tile_overlay.hpp"

#include <gtest/gtest.h>

#include <future>

#include "tests/support/loopback_server.hpp"

namespace platform::map {
namespace {

using riri::testing::LoopbackServer;
using riri::testing::ScriptedResponse;

struct Loaded {
    std::optional<std::string> data;
    std::optional<core::Error> error;
};

Loaded load(TileOverlay& overlay, TileOverlayPath path) {
    std::promise<Loaded> done;
    // The callback captures the promise by reference; this is sound only because load waits on the
    // future before returning.
    overlay.loadTile(path, [&](std::optional<std::string> data, std::optional<core::Error> error) {
        done.set_value({std::move(data), std::move(error)});
    });
    return done.get_future().get();
}

TEST(TileOverlayTest, TemplateTakesTheTileValues) {
    TileOverlay overlay("https://tiles.example/{z}/{x}/{y}@{scale}x.png?z={z}");
    // Every placeholder is filled wherever it appears, including the query's {z}, and the scale
    // prints as 2 or 1.5 with no trailing zeros.
    EXPECT_EQ(overlay.tileURL({3, 5, 7, 2.0})->absoluteString(),
              "https://tiles.example/7/3/5@2x.png?z=7");
    EXPECT_EQ(overlay.tileURL({0, 0, 0, 1.5})->absoluteString(),
              "https://tiles.example/0/0/0@1.5x.png?z=0");
    EXPECT_EQ(TileOverlay(std::nullopt).tileURL({}), std::nullopt);
    // With no template, or one that does not form a URL, there is no tile URL.
    EXPECT_EQ(TileOverlay("not a url {x}").tileURL({}), std::nullopt);

    EXPECT_EQ(overlay.tileSize(), 256);
    EXPECT_EQ(overlay.minimumZ(), 0);
    EXPECT_FALSE(overlay.canReplaceMapContent());
    EXPECT_EQ(overlay.boundingMapRect(), MapRect::world());
}

TEST(TileOverlayTest, DefaultLoadGivesTheBodyOfASuccessfulReply) {
    LoopbackServer server;
    server.route("GET", "/1/2/3.png", ScriptedResponse::text(200, "PNGDATA", "image/png"));
    server.route("GET", "/1/2/4.png", ScriptedResponse::text(404, "missing", "image/png"));
    TileOverlay overlay(server.baseURL() + "/{x}/{y}/{z}.png");

    Loaded ok = load(overlay, {1, 2, 3});
    EXPECT_EQ(ok.data, "PNGDATA");
    EXPECT_FALSE(ok.error);

    Loaded missing = load(overlay, {1, 2, 4});
    // A 404 gives neither data nor an error, so the tile just counts as absent.
    EXPECT_FALSE(missing.data);
    EXPECT_FALSE(missing.error);

    TileOverlay withoutTemplate(std::nullopt);
    Loaded bad = load(withoutTemplate, {});
    ASSERT_TRUE(bad.error);
    // A load with no template reports badURL instead of reaching any server.
    EXPECT_EQ(bad.error->code, core::url_error::badURL);
}

}  // namespace
}  // namespace platform::map
