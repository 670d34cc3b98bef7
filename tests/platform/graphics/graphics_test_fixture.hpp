#pragma once

#include <gtest/gtest.h>

#include "platform/core/platform_settings.hpp"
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
