#pragma once

#include <memory>
#include <string>

#include "platform/graphics/image_context.hpp"
#include "platform/map/base_map.hpp"
#include "platform/map/map_view.hpp"
#include "tests/platform/ui/ui_test_fixture.hpp"
#include "tests/support/main_queue_fixture.hpp"
#include "tests/support/scripted_url_session.hpp"

namespace platform::map::testing {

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
