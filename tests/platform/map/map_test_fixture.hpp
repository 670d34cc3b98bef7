#pragma once

#include <memory>

#include "platform/map/base_map.hpp"
#include "platform/map/map_view.hpp"
#include "tests/platform/ui/ui_test_fixture.hpp"
#include "tests/support/main_queue_fixture.hpp"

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
};

}  // namespace platform::map::testing
