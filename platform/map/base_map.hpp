#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/image.hpp"
#include "platform/graphics/user_interface_style.hpp"
#include "platform/map/map_projection.hpp"
#include "platform/map/map_type.hpp"
#include "platform/map/polygon.hpp"

namespace platform::graphics {
class GraphicsContext;
}

namespace platform::map {

/// The drawn base map: ocean, land and country borders from Natural Earth's polygons
/// ("land.geojson" and "countries.geojson" of the bundle's "basemap" folder). Without the
/// files only the ocean is drawn. The imagery map types lay the borders over a picture of the
/// earth ("satellite.png" of the same folder, a Web Mercator square of the whole world);
/// without that picture they draw ocean and land in imagery colours.
class BaseMap {
  public:
    /// The process's base map, read on first use from the folder set, else the bundle.
    static std::shared_ptr<const BaseMap> shared();
    /// Reads the two files from `folder` from now on (none: the bundle's); drops the one read.
    static void setDataDirectory(std::optional<std::string> folder);
    /// Keeps the earth picture decoded in `folder` (none: decodes it in each process), for
    /// processes that start for one map: a fresh one maps the kept pixels instead of decoding
    /// the whole picture (graphics::decodedImageCached). Takes effect for pictures not yet
    /// decoded.
    static void keepImageryDecodedIn(std::optional<std::string> folder);
    /// A base map of the two files; a missing or unreadable file gives no shapes of its kind.
    static std::shared_ptr<const BaseMap> load(const std::string& landPath,
                                               const std::string& countriesPath,
                                               const std::string& imageryPath = {});

    const std::vector<std::shared_ptr<Polygon>>& land() const { return land_; }
    const std::vector<std::shared_ptr<Polygon>>& countries() const { return countries_; }
    /// The earth picture of the imagery map types, if there is one; decoded on first use, as
    /// most maps never show it.
    const std::optional<graphics::Image>& imagery() const;

    /// Fills the frame with the ocean and draws the land and borders of every world copy.
    void draw(graphics::GraphicsContext& context, const MapProjection& projection, MapType type,
              graphics::UserInterfaceStyle style) const;

  private:
    std::vector<std::shared_ptr<Polygon>> land_;
    std::vector<std::shared_ptr<Polygon>> countries_;
    std::string imageryPath_;
    mutable std::once_flag imageryOnce_;
    mutable std::optional<graphics::Image> imagery_;
};

}  // namespace platform::map
