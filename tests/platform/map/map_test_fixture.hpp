#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/graphics/bitmap.hpp"
#include "platform/graphics/image_context.hpp"
#include "platform/map/base_map.hpp"
#include "platform/map/map_view.hpp"
#include "platform/map/overlay_renderer.hpp"
#include "platform/ui/renderer.hpp"
#include "tests/platform/ui/ui_test_fixture.hpp"
#include "tests/support/main_queue_fixture.hpp"
#include "tests/support/scripted_url_session.hpp"

namespace platform::map::testing {

/// A layer of the world's one tile (zoom 0) that answers each load at once with what `answer`
/// gives for the load's number (0 first).
struct WorldTileLayer : TileOverlay {
    using Answer = std::function<std::pair<std::optional<std::string>, std::optional<core::Error>>(
        std::size_t load)>;
    explicit WorldTileLayer(Answer answering)
        : TileOverlay(std::nullopt), answer(std::move(answering)) {
        setMaximumZ(0);
    }
    Answer answer;
    std::size_t loads = 0;
    void loadTile(const TileOverlayPath&, TileResult result) override {
        auto [data, error] = answer(loads++);
        result(std::move(data), std::move(error));
    }
};

/// Draws each tile layer with a TileOverlayRenderer, the last one kept for the test.
struct TileLayerDelegate : MapViewDelegate {
    std::shared_ptr<TileOverlayRenderer> renderer;
    std::shared_ptr<OverlayRenderer> rendererForOverlay(
        MapView&, const std::shared_ptr<Overlay>& overlay) override {
        renderer = std::make_shared<TileOverlayRenderer>(overlay);
        return renderer;
    }
};

/// A phone, the repository's resources and base map, a manual clock and main queue.
class MapTest : public riri::testing::MainQueueTest {
  protected:
    void SetUp() override {
        MainQueueTest::SetUp();
        ui::testing::resetInterfaceLayer();
        BaseMap::setDataDirectory(std::string(RIRI_RESOURCES) + "/basemap");
    }
    void TearDown() override {
        BaseMap::setDataDirectory(std::nullopt);
        core::PlatformSettings::set(core::PlatformSettings{});
        ui::testing::resetInterfaceLayer();
        MainQueueTest::TearDown();
    }
    static void useIdiom(core::DeviceIdiom idiom) {
        core::PlatformSettings settings;
        settings.idiom = idiom;
        core::PlatformSettings::set(settings);
    }
    /// A phone-sized map.
    static std::shared_ptr<MapView> makeMap(double width = 390, double height = 844) {
        return std::make_shared<MapView>(graphics::Rect(0, 0, width, height));
    }
    /// Draws the whole world in 64 points, its one tile of zoom 0, through `renderer` as a
    /// map's frame would, lets the main queue run, and gives the pixel in the middle.
    graphics::Bitmap::Pixel drawWorld(OverlayRenderer& renderer) {
        const MapProjection world{MapRect::world(), kMapWorldSize / 64, 0};
        const auto image = graphics::ImageContext::render(
            {64, 64}, false, 1, [&](graphics::GraphicsContext& c) { renderer.draw(c, world); });
        runUntilIdle();
        return graphics::Bitmap::fromImage(*image).pixel(32, 32);
    }
    /// One display refresh of a map in a window: a frame if the map asked for one since
    /// `framesAsked`, then the main queue runs a refresh on. Whether it asks for another.
    bool displayTurn(MapView& map, int& framesAsked) {
        const int asked = map.displayRequestCount();
        if (asked != framesAsked) {
            framesAsked = asked;
            EXPECT_TRUE(ui::Renderer::render(map, 1));
        }
        runUntilIdle();
        advance(1.0 / 60);
        return map.displayRequestCount() != framesAsked;
    }
    /// A plain green 256-pixel tile, as PNG.
    static std::string greenTilePng() {
        const auto tile =
            graphics::ImageContext::render({256, 256}, true, 1, [](graphics::GraphicsContext& c) {
                c.setFillColor(graphics::Color::green());
                c.fillRect({0, 0, 256, 256});
            });
        const auto png = tile->pngData();
        return {png.begin(), png.end()};
    }
    /// A session that answers every tile request with greenTilePng().
    static std::shared_ptr<riri::testing::ScriptedURLSession> greenTileSession() {
        auto session = std::make_shared<riri::testing::ScriptedURLSession>();
        session->setHandler([body = greenTilePng()](const core::URLRequest&) {
            return riri::testing::ScriptedReply::http(200, body);
        });
        return session;
    }
};

}  // namespace platform::map::testing
