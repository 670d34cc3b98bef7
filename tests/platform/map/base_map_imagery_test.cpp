#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/map/base_map.hpp"
#include "tests/platform/core/scoped_environment.hpp"

namespace platform::map {
namespace {

namespace fs = std::filesystem;

TEST(BaseMapImagery, IsKeptDecodedOnlyForAProcessThatAsks) {
    core::testing::TemporaryFolder home;
    const fs::path data = fs::path(home.path()) / "basemap";
    fs::create_directories(data);
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 16, 16);
    ASSERT_EQ(cairo_surface_write_to_png(picture, (data / "satellite.png").c_str()),
              CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(picture);
    const fs::path kept = fs::path(home.path()) / "kept";

    BaseMap::setDataDirectory(data.string());
    ASSERT_TRUE(BaseMap::shared()->imagery());
    EXPECT_FALSE(fs::exists(kept));

    BaseMap::keepImageryDecodedIn(kept.string());
    BaseMap::setDataDirectory(data.string());  // a fresh process's map
    ASSERT_TRUE(BaseMap::shared()->imagery());
    EXPECT_EQ(BaseMap::shared()->imagery()->pixelWidth(), 16);
    ASSERT_TRUE(fs::exists(kept));
    EXPECT_EQ(std::distance(fs::directory_iterator(kept), fs::directory_iterator()), 1);

    BaseMap::keepImageryDecodedIn(std::nullopt);
    BaseMap::setDataDirectory(std::nullopt);
}

}  // namespace
}  // namespace platform::map
