#pragma once

#include <vector>

#include "platform/location/coordinate.hpp"
#include "platform/map/map_geometry.hpp"
#include "platform/map/overlay.hpp"

namespace platform::map {

/// A shape made of a list of points (the base of lines and polygons).
class MultiPoint : public Overlay {
  public:
    const std::vector<location::Coordinate>& coordinates() const { return coordinates_; }
    /// The map points of the coordinates, in the same order.
    const std::vector<MapPoint>& points() const { return points_; }
    std::size_t pointCount() const { return points_.size(); }

    /// The centre of the bounding rectangle.
    location::Coordinate coordinate() const override;
    MapRect boundingMapRect() const override { return bounds_; }

  protected:
    explicit MultiPoint(std::vector<location::Coordinate> coordinates);

  private:
    std::vector<location::Coordinate> coordinates_;
    std::vector<MapPoint> points_;
    MapRect bounds_;
};

}  // namespace platform::map
