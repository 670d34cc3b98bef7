#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <set>

#include "platform/core/platform_settings.hpp"
#include "platform/graphics/bitmap.hpp"
#include "platform/graphics/color_catalog.hpp"
#include "platform/graphics/font_catalog.hpp"
#include "platform/graphics/image.hpp"
#include "platform/graphics/resource_locator.hpp"
#include "platform/graphics/screen.hpp"
#include "platform/graphics/trait_collection.hpp"

namespace platform::graphics::testing {

/// Every process-wide piece of the drawing layer back to its fresh state, with the
/// repository's resources (the platform settings are the caller's).
inline void resetDrawingLayer() {
    ResourceLocator::setResourcesDirectory(RIRI_RESOURCES);
    ResourceLocator::setFlagsDirectory({});
    ColorCatalog::shared().reload();
    FontCatalog::shared().reload();
    Image::clearNamedCache();
    Screen::overrideMain(std::nullopt);
    TraitCollection::setCurrent(std::nullopt);
}

/// More than one distinct pixel value: something was drawn over the background.
inline bool hasVariedPixels(const Image& image) {
    const Bitmap bitmap = Bitmap::fromImage(image);
    std::set<std::uint32_t> values;
    for (std::size_t i = 0; i + 3 < bitmap.data().size() && values.size() < 2; i += 4) {
        const auto* p = &bitmap.data()[i];
        values.insert(static_cast<std::uint32_t>(p[0]) << 24 |
                      static_cast<std::uint32_t>(p[1]) << 16 |
                      static_cast<std::uint32_t>(p[2]) << 8 | p[3]);
    }
    return values.size() > 1;
}

/// A phone with the repository's resources and the drawing layer back to fresh.
class GraphicsTest : public ::testing::Test {
  protected:
    void SetUp() override { resetAll(); }
    void TearDown() override { resetAll(); }

    static void resetAll() {
        core::PlatformSettings::set(core::PlatformSettings{});
        resetDrawingLayer();
    }
};

}  // namespace platform::graphics::testing
