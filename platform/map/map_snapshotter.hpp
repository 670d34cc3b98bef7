#pragma once

#include <functional>
#include <optional>

#include "platform/core/error.hpp"
#include "platform/graphics/geometry.hpp"
#include "platform/graphics/image.hpp"
#include "platform/graphics/user_interface_style.hpp"
#include "platform/map/coordinate_region.hpp"
#include "platform/map/map_projection.hpp"
#include "platform/map/map_type.hpp"

namespace platform::map {

/// A still picture of the base map for a region, with the projection that placed it.
struct MapSnapshot {
    graphics::Image image;
    MapProjection projection;
    /// Where a coordinate lies in the image, in points.
    graphics::Point pointForCoordinate(location::Coordinate coordinate) const {
        return projection.point(mapPointForCoordinate(coordinate));
    }
};

/// Draws the base map of a region into an image, off screen (no annotations or overlays:
/// callers draw those over it with pointForCoordinate).
class MapSnapshotter {
  public:
    struct Options {
        CoordinateRegion region;
        graphics::Size size{256, 256};
        /// Pixels per point (0: the main screen's).
        double scale = 0;
        MapType mapType = MapType::standard;
        graphics::UserInterfaceStyle style = graphics::UserInterfaceStyle::light;
    };
    using Completion =
        std::function<void(std::optional<MapSnapshot> snapshot, std::optional<core::Error> error)>;

    explicit MapSnapshotter(Options options) : options_(std::move(options)) {}
    const Options& options() const { return options_; }

    /// Calls `completion` once, on a later turn of the main queue, with the snapshot or an
    /// error when no image could be made (an empty size).
    void start(Completion completion) const;
    /// The snapshot made at once.
    std::optional<MapSnapshot> takeSnapshot() const;

  private:
    Options options_;
};

}  // namespace platform::map
