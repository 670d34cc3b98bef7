#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/image.hpp"
#include "platform/graphics/image_pyramid.hpp"
#include "platform/graphics/user_interface_style.hpp"
#include "platform/map/base_map_places.hpp"
#include "platform/map/base_map_shapes.hpp"
#include "platform/map/map_projection.hpp"
#include "platform/map/map_type.hpp"

namespace platform::graphics {
class GraphicsContext;
}

namespace platform::map {

/// How finely the base map draws coasts and borders: Natural Earth's scales.
enum class BaseMapDetail { coarse, medium, fine };  // 1:110m, 1:50m, 1:10m

/// The drawn base map: ocean, land and country borders from Natural Earth's polygons, and the
/// names of populated places, from the bundle's "basemap" folder. The world is drawn from
/// "land.geojson" and "countries.geojson" (1:110 million); zoomed in, from the 1:50 million
/// and then the 1:10 million files under Natural Earth's own names (packed, else GeoJSON),
/// each read the first time a zoom needs it. A detail whose files are missing is drawn from the
/// next coarser one; without any file only the ocean is drawn. The imagery map types lay the
/// borders over a picture of the earth ("satellite.png" of the same folder, a Web Mercator square
/// of the whole world); without that picture they draw ocean and land in imagery colours.
class BaseMap {
  public:
    static constexpr const char* kPlacesFile = "ne_10m_populated_places_simple";

    /// The process's base map, read on first use from the folder set, else the bundle.
    static std::shared_ptr<const BaseMap> shared();
    /// Reads the two files from `folder` from now on (none: the bundle's); drops the one read.
    static void setDataDirectory(std::optional<std::string> folder);
    /// Keeps the earth picture decoded in `folder` (none: decodes it in each process), for
    /// processes that start for one map: a fresh one maps the kept pixels instead of decoding
    /// the whole picture (graphics::decodedImageCached). Takes effect for pictures not yet
    /// decoded.
    static void keepImageryDecodedIn(std::optional<std::string> folder);
    /// A base map of the files of `folder`, read as zooms need them; a missing or unreadable
    /// file gives no shapes of its kind.
    static std::shared_ptr<const BaseMap> load(const std::string& folder);

    /// The device pixels per view point at which the details change at zooms 2 and 4: a
    /// phone's.
    static constexpr double kReferencePixelsPerPoint = 3;
    /// The detail a zoom (map points per view point) calls for on a screen of
    /// `pixelsPerPoint`: about a device pixel per point of the outline at the scale drawn. A
    /// screen of fewer pixels keeps the coarser details longer, as it could not show more
    /// (and a tile of its pixels covers more of the world).
    static BaseMapDetail detailForZoom(double mapPointsPerPoint,
                                       double pixelsPerPoint = kReferencePixelsPerPoint);
    /// Reads on a worker what a zoom from `mapPointsPerPoint` on a screen of `pixelsPerPoint`
    /// soon needs (the details next to the one drawn, and the places' names), so that a frame
    /// does not stop for files of tens of megabytes when the zoom reaches them.
    static void readAhead(const std::shared_ptr<const BaseMap>& map, double mapPointsPerPoint,
                          double pixelsPerPoint = kReferencePixelsPerPoint);
    /// The detail drawn at a zoom: the one it calls for, or the next coarser one with files.
    BaseMapDetail detailDrawn(double mapPointsPerPoint,
                              double pixelsPerPoint = kReferencePixelsPerPoint) const;
    const BaseMapShapes& land(BaseMapDetail detail) const;
    const BaseMapShapes& countries(BaseMapDetail detail) const;
    const BaseMapPlaces& places() const;
    /// The earth picture of the imagery map types, if there is one (null otherwise); mapped
    /// from the decoded copy shipped beside it, or else decoded, on first use, as most maps
    /// never show it. Zoomed out, it is drawn from its smaller copies.
    const graphics::ImagePyramid* imagery() const;

    /// Fills the frame with the ocean and draws the land and borders of every world copy,
    /// and the places' names that keep clear of the names markers write.
    void draw(graphics::GraphicsContext& context, const MapProjection& projection, MapType type,
              graphics::UserInterfaceStyle style,
              std::span<const WrittenName> markerNames = {}) const;

  private:
    /// One detail's files, read on first use.
    struct Level {
        std::string landPath;
        std::string countriesPath;
        mutable std::once_flag once;
        mutable BaseMapShapes land;
        mutable BaseMapShapes countries;
        /// A worker was asked to read it.
        mutable std::atomic<bool> readAhead{false};
    };
    const Level& level(BaseMapDetail detail) const;

    std::array<Level, 3> levels_;
    std::string placesPath_;
    mutable std::once_flag placesOnce_;
    mutable std::atomic<bool> placesReadAhead_{false};
    mutable BaseMapPlaces places_;
    std::string imageryPath_;
    mutable std::once_flag imageryOnce_;
    mutable std::optional<graphics::ImagePyramid> imagery_;
};

}  // namespace platform::map
