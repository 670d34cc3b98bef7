/*
 * Exercises WMSTileOverlay end to end against a local loopback server, with the tile cache under a
 * fresh temporary home for each test. Loads go through startLoad, which turns the loadTile
 * callback into a future, and finished, which waits on it with a 20-second guard. The tests cover
 * the bounding box each tile address carries, which replies are kept and cached under the MD5 hex
 * of the tile's address, cache expiry read from the fixture's clock, refetching of cached copies
 * that fail to decode or have no date, sharing, limiting and cancelling of fetches per host
 * through TileFetches, and the byte limit kept by pruneTileCache.
 */
#include "app/wms_tile_overlay.hpp"
#include "app/tile_cache_pruner.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "platform/core/atomic_file.hpp"
#include "platform/core/md5.hpp"
#include "platform/graphics/bitmap.hpp"
#include "platform/graphics/image_context.hpp"
#include "platform/map/overlay_renderer.hpp"
#include "platform/map/tile_fetches.hpp"
#include "tests/support/loopback_server.hpp"
#include "tests/support/main_queue_arrivals.hpp"
#include "tests/support/main_queue_fixture.hpp"
#include "tests/support/png_builder.hpp"

namespace riri {
namespace {

namespace core = platform::core;
namespace fs = std::filesystem;
using platform::map::TileOverlayPath;
using testing::Gate;
using testing::LoopbackServer;
using testing::ScriptedResponse;

/// A tile as the service sends it.
const std::string& tilePng() {
    // Built once on first use and shared by every test: a blank 256 by 256 PNG.
    static const std::string png = testing::makeBlankPng(256, 256);
    return png;
}

// The query every overlay starts from; the bounding-box test shows that tileURL appends "&BBOX="
// and four numbers to it.
constexpr const char* kQuery =
    "/geoserver/wms?LAYERS=gpw&STYLES=&SERVICE=WMS&VERSION=1.3&REQUEST=GetMap&CRS=EPSG:900913"
    "&width=256&height=256&format=image/png8&transparent=true";

// A refused reply such as a 404 leaves both fields empty, so the tests check each one on its own.
struct Loaded {
    std::optional<std::string> data;
    std::optional<core::Error> error;
};

/// Starts a load; the future gets its result from whichever thread answers.
std::future<Loaded> startLoad(WMSTileOverlay& overlay, TileOverlayPath path) {
    // Held by shared pointer so the callback, which may run on another thread after startLoad
    // returns, keeps the promise alive.
    auto promise = std::make_shared<std::promise<Loaded>>();
    auto future = promise->get_future();
    overlay.loadTile(path,
                     [promise](std::optional<std::string> data, std::optional<core::Error> error) {
                         promise->set_value({std::move(data), std::move(error)});
                     });
    return future;
}

Loaded finished(std::future<Loaded> future) {
    // A guard so that a broken load fails the test instead of hanging it.
    if (future.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "tile load never completed";
        return {};
    }
    return future.get();
}

// Reads the comma-separated numbers from "&BBOX=" to the end of the address. For "0,0,1,1" the
// last piece runs to the end because find gives npos, clamped to the size; start then passes the
// size and four values come back.
std::vector<double> bboxOf(const std::string& url) {
    std::vector<double> values;
    const auto at = url.find("&BBOX=");
    std::string rest = url.substr(at + 6);
    std::size_t start = 0;
    while (start <= rest.size()) {
        const auto comma = std::min(rest.find(',', start), rest.size());
        values.push_back(std::stod(rest.substr(start, comma - start)));
        start = comma + 1;
    }
    return values;
}

// Each test gets its own directory from mkdtemp, exported as RIRIDODORI_HOME; TearDown unsets it
// and removes the tree, ignoring errors.
class WMSTileOverlayTest : public testing::MainQueueTest {
  protected:
    void SetUp() override {
        MainQueueTest::SetUp();
        std::string pattern = (fs::temp_directory_path() / "riri-tiles-XXXXXX");
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        home_ = pattern;
        ::setenv("RIRIDODORI_HOME", home_.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("RIRIDODORI_HOME");
        std::error_code ignored;
        fs::remove_all(home_, ignored);
        MainQueueTest::TearDown();
    }

    // The file a tile is cached in: the cache folder plus the MD5 hex of the tile's absolute
    // address, used to plant, read or check copies.
    std::string cacheFile(const WMSTileOverlay& overlay, TileOverlayPath path) const {
        return WMSTileOverlay::tileCacheFolder() + "/" +
               core::md5Hex(overlay.tileURL(path)->absoluteString());
    }

    fs::path home_;
};

// Paths are column, row, zoom, with row 0 at the north: {1,0,1} is the north-east quarter and
// {1,1,1} the south-east. Mercator boxes are in meters, the others in degrees, both bounded by the
// same square world.
TEST_F(WMSTileOverlayTest, BoundingBoxesOfTiles) {
    struct Case {
        bool mercator;
        TileOverlayPath path;
        std::vector<double> bbox;  // west, south, east, north
        double tolerance;
    };
    const double m = 20037508.34;
    const double lat = 85.0511287798066;
    for (const Case& c : {
             Case{true, {0, 0, 0}, {-m, -m, m, m}, 1e-6},
             Case{true, {1, 0, 1}, {0, 0, m, m}, 1e-6},
             Case{false, {0, 0, 0}, {-180, -lat, 180, lat}, 1e-12},
             Case{false, {1, 1, 1}, {0, -lat, 180, 0}, 1e-12},
         }) {
        WMSTileOverlay overlay(std::string("https://wms.example") + kQuery, c.mercator);
        const std::string url = overlay.tileURL(c.path)->absoluteString();
        EXPECT_EQ(url.rfind(std::string("https://wms.example") + kQuery + "&BBOX=", 0), 0u);
        const auto bbox = bboxOf(url);
        ASSERT_EQ(bbox.size(), 4u) << url;
        for (std::size_t i = 0; i < 4; ++i) {
            // The tolerance is the larger of the case's own and 1e-15 relative; for m, about 2e7,
            // the relative part is 2e-8, so 1e-6 decides.
            EXPECT_NEAR(bbox[i], c.bbox[i], std::max(c.tolerance, std::fabs(c.bbox[i]) * 1e-15))
                << url << " value " << i;
        }
    }
    // The equator of the north-east quarter is within 1e-9 of 0, not exactly 0.
    WMSTileOverlay overlay(std::string("https://wms.example") + kQuery, true);
    // The south edge, index 1, is only near 0, while the west edge, index 0, is exactly 0.
    EXPECT_LT(std::fabs(bboxOf(overlay.tileURL({1, 0, 1})->absoluteString())[1]), 1e-9);
    EXPECT_EQ(bboxOf(overlay.tileURL({1, 0, 1})->absoluteString())[0], 0.0);

    EXPECT_EQ(overlay.alpha(), 1.0);
    EXPECT_EQ(overlay.tileSize(), 256);
    EXPECT_EQ(overlay.maximumZ(), 25);
    EXPECT_EQ(overlay.urlTemplate(), overlay.url());
}

// A tile is kept only for a success status, an image content type in any case and with any
// parameters, and a non-empty body; refused replies give no error, but a dropped connection gives
// one.
TEST_F(WMSTileOverlayTest, KeepsOnlyImageRepliesWithASuccessStatus) {
    struct Case {
        const char* name;
        ScriptedResponse reply;
        bool tile;
        bool error;
    };
    const std::vector<Case> cases{
        {"image", ScriptedResponse::text(200, tilePng(), "image/png"), true, false},
        {"image type in capitals with a parameter",
         ScriptedResponse::text(200, tilePng(), "Image/PNG; mode=8bit"), true, false},
        {"missing tile with an image type", ScriptedResponse::text(404, tilePng(), "image/png"),
         false, false},
        {"error page", ScriptedResponse::text(200, "<html>oops</html>", "text/html"), false, false},
        {"error page in capitals",
         ScriptedResponse::text(500, "<html>oops</html>", "TEXT/HTML; charset=utf-8"), false,
         false},
        {"service exception",
         ScriptedResponse::text(200, "<ServiceExceptionReport/>", "application/vnd.ogc.se_xml"),
         false, false},
        {"empty image", ScriptedResponse::text(200, "", "image/png"), false, false},
        {"connection dropped", ScriptedResponse::droppedAfterHeaders(500), false, true},
    };
    // Each case asks for a different column, so no cache file from an earlier case can answer a
    // later one.
    std::int64_t column = 0;
    for (const Case& c : cases) {
        // A fresh server per case, so its request count starts at zero.
        LoopbackServer server;
        server.route("GET", "/geoserver/wms", c.reply);
        WMSTileOverlay overlay(server.baseURL() + kQuery, true);
        const TileOverlayPath path{column++, 3, 4};

        Loaded loaded = finished(startLoad(overlay, path));
        EXPECT_EQ(loaded.data.has_value(), c.tile) << c.name;
        EXPECT_EQ(loaded.error.has_value(), c.error) << c.name;
        EXPECT_EQ(fs::exists(cacheFile(overlay, path)), c.tile) << c.name;
        if (c.tile) {
            EXPECT_EQ(loaded.data, tilePng()) << c.name;
            EXPECT_EQ(core::readFileContents(cacheFile(overlay, path)), tilePng()) << c.name;
            // The second load comes from the disk.
            EXPECT_EQ(finished(startLoad(overlay, path)).data, tilePng()) << c.name;
            // Still one request: the second load was served from the cache file.
            EXPECT_EQ(server.requests().size(), 1u) << c.name;
        }
        // For every case, kept or not, the query the server saw equals the tile address's
        // percent-encoded query.
        ASSERT_EQ(server.requests().at(0).query, overlay.tileURL(path)->percentEncodedQuery())
            << c.name;
    }
}

TEST_F(WMSTileOverlayTest, CachedTileLastsThirtyDaysToTheSecond) {
    LoopbackServer server;
    server.route("GET", "/geoserver/wms", ScriptedResponse::text(200, tilePng(), "image/png"));
    WMSTileOverlay overlay(server.baseURL() + kQuery, true);
    const TileOverlayPath path{2, 1, 2};
    const std::string file = cacheFile(overlay, path);
    // A different, smaller picture than the server sends, so a load shows which copy it came from.
    const std::string old = testing::makeBlankPng(128, 128);
    ASSERT_TRUE(core::writeFileAtomically(file, old));
    // The same date the overlay ages the file by, so the clock below is set relative to it.
    const core::Date made = *overlay.cachedFileDate(file);

    // At exactly the limit the copy still counts as fresh and no request is made.
    clock().set(made.addingSeconds(WMSTileOverlay::TILE_CACHE_TIME_LIMIT));
    EXPECT_EQ(finished(startLoad(overlay, path)).data, old);
    EXPECT_TRUE(server.requests().empty());

    // One second past the limit the tile is fetched and its file overwritten.
    clock().set(made.addingSeconds(WMSTileOverlay::TILE_CACHE_TIME_LIMIT + 1));
    EXPECT_EQ(finished(startLoad(overlay, path)).data, tilePng());
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(core::readFileContents(file), tilePng());
}

TEST_F(WMSTileOverlayTest, ACachedTileThatDoesNotDecodeIsDeletedAndFetchedAgain) {
    struct Case {
        const char* name;
        std::string cached;
    };
    std::string flipped = tilePng();
    // XOR with 0x10 flips one bit of the middle byte.
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x10);
    const std::vector<Case> cases{
        {"overwritten with other bytes", std::string(5000, 'x')},
        {"a bit flipped", flipped},
        {"cut short", tilePng().substr(0, tilePng().size() / 2)},
        {"emptied", ""},
        {"a picture larger than a tile", testing::makeBlankPng(600, 600)},
    };
    std::int64_t column = 0;
    for (const Case& c : cases) {
        LoopbackServer server;
        server.route("GET", "/geoserver/wms", ScriptedResponse::text(200, tilePng(), "image/png"));
        WMSTileOverlay overlay(server.baseURL() + kQuery, true);
        const TileOverlayPath path{column++, 1, 3};
        const std::string file = cacheFile(overlay, path);
        ASSERT_TRUE(core::writeFileAtomically(file, c.cached)) << c.name;

        // Each damaged copy, down to an empty file and a picture larger than a tile, is thrown
        // away and fetched once.
        EXPECT_EQ(finished(startLoad(overlay, path)).data, tilePng()) << c.name;
        EXPECT_EQ(server.requests().size(), 1u) << c.name;
        EXPECT_EQ(core::readFileContents(file), tilePng()) << c.name;
        // Repaired: the next load comes from the disk.
        EXPECT_EQ(finished(startLoad(overlay, path)).data, tilePng()) << c.name;
        EXPECT_EQ(server.requests().size(), 1u) << c.name;
    }
}

TEST_F(WMSTileOverlayTest, ACachedTileThatPassesItsChecksButDoesNotDrawIsFetchedAgain) {
    LoopbackServer server;
    server.route("GET", "/geoserver/wms", ScriptedResponse::text(200, tilePng(), "image/png"));
    auto overlay = std::make_shared<WMSTileOverlay>(server.baseURL() + kQuery, true);
    // Maximum zoom 0 makes the renderer want only the single world tile whose copy was planted.
    overlay->setMaximumZ(0);
    const std::string file = cacheFile(*overlay, {0, 0, 0});
    // Its image data replaced and its checksums made right: only a decode tells.
    ASSERT_TRUE(core::writeFileAtomically(file, testing::makeUndecodablePng(256, 256)));

    // The bytes pass the overlay's checks, so only the renderer's decode finds the damage.
    platform::map::TileOverlayRenderer renderer(overlay);
    // The whole world in 64 points: its one tile of zoom 0.
    const platform::map::MapProjection world{platform::map::MapRect::world(),
                                             platform::map::kMapWorldSize / 64, 0};
    std::size_t arrived = 0;
    renderer.setOnTileLoaded([&](const platform::map::DecodedTiles::Key&) { ++arrived; });
    const auto draw = [&] {
        return platform::graphics::ImageContext::render(
            {64, 64}, false, 1,
            [&](platform::graphics::GraphicsContext& c) { renderer.draw(c, world); });
    };
    // Drawn from the disk: the copy does not decode, so it goes and the tile is asked again.
    draw();
    // The first draw reads the copy, fails to decode it, deletes it and reports the tile; the
    // second draw fetches it.
    ASSERT_TRUE(testing::runMainQueueUntilArrivals([&] { return arrived == 1; }));
    EXPECT_FALSE(fs::exists(file));
    draw();
    ASSERT_TRUE(testing::runMainQueueUntilArrivals([&] { return arrived == 2; }));
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(core::readFileContents(file), tilePng());
    // The fetched tile is drawn (black, where a missing one leaves the picture clear).
    const auto image = draw();
    // Index 3 is alpha; the context is not opaque, so 255 at the center means the fetched tile was
    // drawn there.
    EXPECT_EQ(platform::graphics::Bitmap::fromImage(*image).pixel(32, 32)[3], 255);
    EXPECT_TRUE(renderer.isComplete());
}

TEST_F(WMSTileOverlayTest, TileWithoutReadableDateIsFetchedAgain) {
    class Undated : public WMSTileOverlay {
      public:
        using WMSTileOverlay::WMSTileOverlay;
        // With no readable date the planted "OLD" copy is treated as expired and replaced by a
        // fetch.
        std::optional<core::Date> cachedFileDate(const std::string&) const override {
            return std::nullopt;
        }
    };
    LoopbackServer server;
    server.route("GET", "/geoserver/wms", ScriptedResponse::text(200, tilePng(), "image/png"));
    Undated overlay(server.baseURL() + kQuery, true);
    const std::string file = cacheFile(overlay, {0, 0, 1});
    ASSERT_TRUE(core::writeFileAtomically(file, "OLD"));

    EXPECT_EQ(finished(startLoad(overlay, {0, 0, 1})).data, tilePng());
    EXPECT_EQ(core::readFileContents(file), tilePng());
}

TEST_F(WMSTileOverlayTest, TwoLoadsOfOneTileShareOneRequest) {
    LoopbackServer server;
    auto reply = ScriptedResponse::text(200, tilePng(), "image/png");
    // The gate holds the reply, so both loads are started while the first request is still open.
    reply.holdUntil = std::make_shared<Gate>();
    server.route("GET", "/geoserver/wms", reply);
    WMSTileOverlay overlay(server.baseURL() + kQuery, true);

    auto first = startLoad(overlay, {5, 5, 4});
    auto second = startLoad(overlay, {5, 5, 4});
    // The request must reach the server before the gate opens, or the second load could find the
    // file already cached.
    ASSERT_TRUE(server.waitForRequests(1));
    reply.holdUntil->open();

    EXPECT_EQ(finished(std::move(first)).data, tilePng());
    EXPECT_EQ(finished(std::move(second)).data, tilePng());
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(core::readFileContents(cacheFile(overlay, {5, 5, 4})), tilePng());

    // A file name is the digest of the address, the same for every overlay that asks.
    WMSTileOverlay other(server.baseURL() + kQuery, true);
    EXPECT_EQ(cacheFile(other, {5, 5, 4}), cacheFile(overlay, {5, 5, 4}));
    // The name is a 32-character MD5 hex of the address, identical for any overlay that builds the
    // same address.
    EXPECT_EQ(fs::path(cacheFile(other, {5, 5, 4})).filename().string().size(), 32u);
}

/// A tile padded to 256 kB: a map that asks for a screen of such tiles at every step of a
/// zoom must not hold them all at once (the bound holds for any size; a small one keeps the
/// test quick under the thread sanitizer).
const std::string& paddedTilePng() {
    // Padded with zero bytes to 1 << 18, that is 262144 bytes.
    static const std::string png = tilePng() + std::string((1 << 18) - tilePng().size(), '\0');
    return png;
}

TEST_F(WMSTileOverlayTest, FetchesOfManyLargeTilesHoldAFewBodiesAtOnce) {
    LoopbackServer server;
    auto reply = ScriptedResponse::text(200, paddedTilePng(), "image/png");
    reply.holdUntil = std::make_shared<Gate>();
    server.route("GET", "/geoserver/wms", reply);
    WMSTileOverlay overlay(server.baseURL() + kQuery, true);
    const auto host = *core::URL::fromString(server.baseURL());
    auto& fetches = platform::map::TileFetches::shared();
    constexpr std::size_t kPlaces = platform::map::TileFetches::kFetchesPerHost;

    // Four more distinct tiles than a host has places for, all started while the gate is closed.
    constexpr std::size_t kTiles = kPlaces + 4;
    std::vector<std::future<Loaded>> loads;
    for (std::size_t column = 0; column < kTiles; ++column) {
        loads.push_back(startLoad(overlay, {static_cast<std::int64_t>(column), 0, 4}));
    }
    // The first few are sent; the rest wait holding no body.
    ASSERT_TRUE(server.waitForRequests(kPlaces));
    // Exactly kPlaces are sent and the other four wait in TileFetches without a request.
    EXPECT_EQ(fetches.inFlight(host), kPlaces);
    EXPECT_EQ(fetches.waiting(host), kTiles - kPlaces);
    EXPECT_EQ(server.requests().size(), kPlaces);

    reply.holdUntil->open();
    for (auto& load : loads) {
        EXPECT_EQ(finished(std::move(load)).data.value_or("").size(), paddedTilePng().size());
    }
    // Once the gate opens every tile arrives at full size, each with its own request.
    EXPECT_EQ(server.requests().size(), kTiles);
    // A fetch holds its place until its body was handed over and let go, so the bodies held
    // at once never passed this many replies of at most kLargestCachedTile bytes.
    EXPECT_EQ(fetches.mostInFlight(host), kPlaces);
}

TEST_F(WMSTileOverlayTest, ATileThatLeftTheViewEndsItsLoadsAndGivesUpItsFetch) {
    LoopbackServer server;
    auto reply = ScriptedResponse::text(200, tilePng(), "image/png");
    reply.holdUntil = std::make_shared<Gate>();
    server.route("GET", "/geoserver/wms", reply);
    WMSTileOverlay overlay(server.baseURL() + kQuery, true);
    constexpr std::int64_t kPlaces = platform::map::TileFetches::kFetchesPerHost;

    std::vector<std::future<Loaded>> loads;
    // Two tiles more than the places, so after the first kPlaces are sent, columns kPlaces and
    // kPlaces + 1 wait.
    for (std::int64_t column = 0; column < kPlaces + 2; ++column) {
        loads.push_back(startLoad(overlay, {column, 5, 4}));
    }
    auto second = startLoad(overlay, {0, 5, 4});  // a second drawer of tile 0
    ASSERT_TRUE(server.waitForRequests(kPlaces));

    auto isCancelled = [](const Loaded& loaded) {
        return !loaded.data && loaded.error && loaded.error->code == core::url_error::cancelled;
    };
    // One still waiting for a place: never sent.
    overlay.cancelTileLoad({kPlaces + 1, 5, 4});
    EXPECT_TRUE(isCancelled(finished(std::move(loads.back()))));
    loads.pop_back();
    // One in flight: every load of it ends, and its place goes to the next tile.
    overlay.cancelTileLoad({0, 5, 4});
    EXPECT_TRUE(isCancelled(finished(std::move(loads.front()))));
    EXPECT_TRUE(isCancelled(finished(std::move(second))));
    // The place freed by tile 0 goes to the waiting column kPlaces, giving kPlaces + 1 requests in
    // all.
    ASSERT_TRUE(server.waitForRequests(kPlaces + 1));

    reply.holdUntil->open();
    // Starts at 1 because loads[0], tile 0, was already consumed.
    for (std::size_t i = 1; i < loads.size(); ++i) {
        EXPECT_EQ(finished(std::move(loads[i])).data, tilePng()) << "tile " << i;
    }
    EXPECT_EQ(server.requests().size(), static_cast<std::size_t>(kPlaces + 1));
    // The cancelled tile's reply is never cached.
    EXPECT_FALSE(fs::exists(cacheFile(overlay, {0, 5, 4})));
    // Asked for again, a cancelled tile is fetched anew.
    EXPECT_EQ(finished(startLoad(overlay, {0, 5, 4})).data, tilePng());
}

TEST_F(WMSTileOverlayTest, DamagedOversizedOrInflatingTilesAreNeitherKeptNorGiven) {
    struct Case {
        const char* name;
        ScriptedResponse reply;
        bool error;
    };
    const std::string& png = tilePng();
    // None of these gives data or leaves a file; only the inflating body ends the transfer with an
    // error. 513 by 513 is just over twice a tile's side.
    const std::vector<Case> cases{
        {"bytes that are no image", ScriptedResponse::text(200, "PNG-BYTES", "image/png"), false},
        {"cut short", ScriptedResponse::text(200, png.substr(0, png.size() / 2), "image/png"),
         false},
        {"larger than a tile",
         ScriptedResponse::text(200, testing::makeBlankPng(513, 513), "image/png"), false},
        {"8 kB that decode to 256 MB",
         ScriptedResponse::text(200, testing::makeBlankPng(8000, 8000), "image/png"), false},
        // A few kilobytes that inflate to 16 MB: the transfer ends, nothing is kept.
        {"inflating", ScriptedResponse::gzip(std::string(16 << 20, '\0'), "image/png"), true},
    };
    std::int64_t column = 0;
    for (const Case& c : cases) {
        LoopbackServer server;
        server.route("GET", "/geoserver/wms", c.reply);
        WMSTileOverlay overlay(server.baseURL() + kQuery, true);
        const TileOverlayPath path{column++, 2, 4};

        const Loaded loaded = finished(startLoad(overlay, path));
        EXPECT_FALSE(loaded.data) << c.name;
        EXPECT_EQ(loaded.error.has_value(), c.error) << c.name;
        EXPECT_FALSE(fs::exists(cacheFile(overlay, path))) << c.name;
    }
}

TEST_F(WMSTileOverlayTest, EveryWriteKeepsTheCacheWithinItsLimit) {
    const fs::path folder = WMSTileOverlay::tileCacheFolder();
    auto cacheBytes = [&] {
        std::uintmax_t total = 0;
        for (const auto& entry : fs::directory_iterator(folder)) {
            total += entry.is_regular_file() ? entry.file_size() : 0;
        }
        return total;
    };
    // An old tile that leaves room for two more: sparse, so it takes no room on the disk.
    const std::uint64_t limit = WMSTileOverlay::kTileCacheByteLimit;
    const fs::path old = folder / core::md5Hex("an old tile");
    core::writeFileAtomically(old.string(), "");
    fs::resize_file(old, limit - 3 * tilePng().size() + 1);
    // Dated a day back so it is the oldest file in the folder.
    fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours(24));

    LoopbackServer server;
    server.route("GET", "/geoserver/wms", ScriptedResponse::text(200, tilePng(), "image/png"));
    WMSTileOverlay overlay(server.baseURL() + kQuery, true);
    for (std::int64_t column = 0; column < 3; ++column) {
        ASSERT_TRUE(finished(startLoad(overlay, {column, 0, 2})).data);
        EXPECT_LE(cacheBytes(), limit) << "after tile " << column;
    }
    EXPECT_FALSE(fs::exists(old)) << "the oldest tile made room";
    EXPECT_EQ(cacheBytes(), 3 * tilePng().size());
}

// Ten 1000-byte tiles, 10000 bytes in all. At a limit of 5000 pruning goes down to at most 3750:
// removing six leaves 4000, still over, so seven go and 3000 remain. The foreign name, the symlink
// and the file outside are neither removed nor counted.
TEST_F(WMSTileOverlayTest, PruningRemovesTheOldestTilesAndNothingElse) {
    const fs::path folder = WMSTileOverlay::tileCacheFolder();
    const auto now = fs::file_time_type::clock::now();
    std::vector<fs::path> tiles;
    for (int i = 0; i < 10; ++i) {
        // Names out of age order, so the order of the folder's listing tells nothing.
        const fs::path tile = folder / core::md5Hex("tile " + std::to_string((i * 7) % 10));
        core::writeFileAtomically(tile.string(), std::string(1000, 'x'));
        // i = 0 is ten hours old and i = 9 one hour, so the first seven in the vector are the
        // oldest.
        fs::last_write_time(tile, now - std::chrono::hours(10 - i));
        tiles.push_back(tile);
    }
    const fs::path foreign = folder / "notes.txt";
    core::writeFileAtomically(foreign.string(), std::string(100000, 'n'));
    const fs::path outside = home_ / "outside";
    core::writeFileAtomically(outside.string(), std::string(100000, 'o'));
    const fs::path link = folder / core::md5Hex("a link");
    fs::create_symlink(outside, link);

    EXPECT_EQ(pruneTileCache(folder.string(), 10000).removedTiles, 0u) << "within the limit";
    // Over 5,000 bytes: the oldest go until at most three quarters of it is left.
    const auto pruned = pruneTileCache(folder.string(), 5000);
    EXPECT_EQ(pruned.removedTiles, 7u);
    EXPECT_EQ(pruned.keptBytes, 3000u);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_EQ(fs::exists(tiles[i]), i >= 7) << "tile " << i << " (older first)";
    }
    EXPECT_TRUE(fs::exists(foreign));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::exists(outside));
    // A folder that does not exist removes nothing, even at a limit of 0.
    EXPECT_EQ(pruneTileCache((home_ / "no such folder").string(), 0).removedTiles, 0u);
}

}  // namespace
}  // namespace riri
