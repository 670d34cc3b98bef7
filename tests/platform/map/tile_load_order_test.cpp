/*
 * Checks the order in which the map asks a tile layer for tiles. A held layer records each tile
 * asked and keeps its completion until the test answers, standing in for a slow server. This shows
 * that after a zoom the previous level's tiles are drawn meanwhile, and that the view's own level
 * is asked first: tiles on show before the rest, nearest the middle first. A second test drives a
 * renderer frame by frame against a layer whose first two loads lose their connection. It counts
 * loads as the back-off between tries grows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/graphics/bitmap.hpp"
#include "platform/graphics/image_context.hpp"
#include "platform/map/overlay_renderer.hpp"
#include "platform/map/tile_load_queue.hpp"
#include "platform/ui/renderer.hpp"
#include "platform/ui/window.hpp"
#include "tests/platform/map/map_test_fixture.hpp"

namespace platform::map {
namespace {

using TileLoadOrderTest = testing::MapTest;

const graphics::Bitmap::Pixel kGreen{0, 255, 0, 255};

/// A slow server's layer: each load waits until the test answers it.
struct HeldLayer : TileOverlay {
    explicit HeldLayer(std::string picture) : TileOverlay(std::nullopt), tile(std::move(picture)) {}
    std::string tile;
    std::vector<TileOverlayPath> asked;
    std::vector<std::pair<TileOverlayPath, TileResult>> held;
    void loadTile(const TileOverlayPath& path, TileResult result) override {
        asked.push_back(path);
        held.emplace_back(path, std::move(result));
    }
    void cancelTileLoad(const TileOverlayPath& path) override {
        // A cancelled load is answered with a cancellation error before it is dropped, so its
        // completion still runs once.
        std::erase_if(held, [&](auto& load) {
            if (!(load.first == path)) {
                return false;
            }
            load.second(std::nullopt, core::makeURLError(core::url_error::cancelled));
            return true;
        });
    }
    /// Answers every load waiting now.
    void answer() {
        // std::exchange empties held before any completion runs, so a completion that asks for
        // another tile adds to a fresh list instead of the one being walked.
        for (auto& [path, result] : std::exchange(held, {})) {
            result(tile, std::nullopt);
        }
    }
};

TEST_F(TileLoadOrderTest, AfterAZoomTheViewsOwnTilesComeFirstNearestItsMiddleAndCoarserStandIn) {
    auto layer = std::make_shared<HeldLayer>(greenTilePng());
    auto delegate = std::make_shared<testing::TileLayerDelegate>();
    auto window = std::make_shared<ui::Window>();
    auto map = makeMap();
    window->addSubview(map);
    map->setDelegate(delegate);
    map->setRegion({{35, 20}, {12, 12}});
    map->addOverlay(layer);

    // A frame whenever the map asks for one, a display refresh apart; the stand-ins ahead are
    // drawn between them. The server answers what waits at each turn, or not at all.
    int framesAsked = 0;
    const auto turn = [&](bool answering) {
        if (answering) {
            layer->answer();
        }
        // A turn is busy while the map asked for a frame or a load is still held unanswered.
        return displayTurn(*map, framesAsked) || !layer->held.empty();
    };
    const auto settle = [&](bool answering) {
        int turns = 0;
        // Runs turns until 30 quiet ones in a row or 1000 in all. When answering, reaching 1000
        // means the map never rested. Without answers, a held load keeps every turn busy, so all
        // 1000 turns run and the result means nothing.
        for (int quiet = 0; turns < 1000 && quiet < 30; ++turns) {
            quiet = turn(answering) ? 0 : quiet + 1;
        }
        return turns < 1000 || !answering;
    };
    ASSERT_TRUE(settle(true)) << "the map never rests";
    ASSERT_FALSE(layer->asked.empty());

    // Two levels in: the tiles of the level before stand in for the view's own at once.
    layer->asked.clear();
    map->setRegion({{35, 20}, {3, 3}});
    // Rendered straight after the region change, before any tile of the new level is answered, so
    // the green at this pixel can only come from tiles already loaded at the earlier level.
    const auto shown = ui::Renderer::render(*map, 1);
    ASSERT_TRUE(shown);
    EXPECT_EQ(graphics::Bitmap::fromImage(*shown).pixel(195, 422), kGreen);
    // settle(false) lets the map ask for the new level's tiles with none answered; settle(true)
    // then answers them until it rests.
    settle(false);
    ASSERT_TRUE(settle(true)) << "the map never rests";

    const MapProjection view = map->projection();
    const std::int64_t level = delegate->renderer->drawnLevel(view.mapPointsPerPoint);
    // Searching from the back finds the last tile of the view's level; every tile asked up to it
    // must be of that level.
    const auto ownEnd = std::find_if(layer->asked.rbegin(), layer->asked.rend(),
                                     [&](const auto& path) { return path.z == level; });
    ASSERT_NE(ownEnd, layer->asked.rend()) << "the view's own tiles were asked";
    const std::vector<TileOverlayPath> before(layer->asked.begin(), ownEnd.base());
    EXPECT_TRUE(std::all_of(before.begin(), before.end(), [&](const auto& path) {
        return path.z == level;
    })) << "a tile of another level was asked before the view's own were all asked";
    // Those on show first, then those around them; each nearest the view's middle first.
    std::vector<std::pair<bool, double>> ranks;
    std::set<std::tuple<std::int64_t, std::int64_t>> own;
    for (const auto& path : before) {
        const MapRect area = TileOverlayRenderer::tileArea({path.x, path.y, path.z});
        // Each rank is (off screen, distance from the view's middle). false sorts before true, so
        // a sorted list puts every tile on show first and, within each group, the nearer ones
        // first.
        ranks.emplace_back(!area.intersects(view.visible),
                           std::hypot(area.center().x - view.visible.center().x,
                                      area.center().y - view.visible.center().y));
        EXPECT_TRUE(own.emplace(path.x, path.y).second)
            << "asked twice: " << path.x << "," << path.y;
    }
    EXPECT_TRUE(std::is_sorted(ranks.begin(), ranks.end()))
        << "the view's own tiles are not asked those on show first, nearest its middle first";
}

TEST_F(TileLoadOrderTest, ATileWhoseConnectionWasResetIsAskedAgainOnlyAfterItsBackOff) {
    // A layer whose server drops the connection of the first two loads, then answers.
    auto layer =
        std::make_shared<testing::WorldTileLayer>([tile = greenTilePng()](std::size_t load) {
            // Loads 0 and 1 fail with a lost connection; from the third load on, the green tile
            // arrives.
            return load < 2 ? std::pair{std::optional<std::string>(),
                                        std::optional(core::makeURLError(
                                            core::url_error::networkConnectionLost))}
                            : std::pair{std::optional(tile), std::optional<core::Error>()};
        });
    TileOverlayRenderer renderer(layer);
    // The world's one tile, drawn at every frame of a move.
    graphics::Bitmap::Pixel last{};
    // Draws one frame per sixtieth of a second and advances the clock by as much, then returns how
    // many loads the layer has seen.
    const auto move = [&](double seconds) {
        for (double spent = 0; spent < seconds; spent += 1.0 / 60) {
            last = drawWorld(renderer);
            advance(1.0 / 60);
        }
        return layer->loads;
    };
    const double backOff = TileLoadQueue::kFirstBackOffSeconds;
    // The first try fails at 0 and the second at about backOff. The third then waits until about
    // 3·backOff, and the clock reaches 3·backOff − 0.2 after the third move, just short of it,
    // before 0.3 more passes it.
    EXPECT_EQ(move(backOff - 0.1), 1u) << "asked once while the first back-off lasts";
    EXPECT_EQ(move(0.2), 2u) << "asked again once it has passed";
    EXPECT_EQ(move(2 * backOff - 0.3), 2u) << "the second back-off is twice as long";
    EXPECT_EQ(move(0.3), 3u);
    EXPECT_EQ(last, kGreen);
    EXPECT_EQ(move(1), 3u) << "a tile in is not asked again";
}

}  // namespace
}  // namespace platform::map
