/*
 * Converts the coordinates to map points once and keeps their bounding rectangle; the single
 * coordinate is derived from that rectangle's centre.
 */
#include "platform/map/multi_point.hpp"

#include <algorithm>

namespace platform::map {

MultiPoint::MultiPoint(std::vector<location::Coordinate> coordinates)
    : coordinates_(std::move(coordinates)) {
    points_.reserve(coordinates_.size());
    for (const auto& coordinate : coordinates_) {
        points_.push_back(mapPointForCoordinate(coordinate));
    }
    // With no coordinates, bounds_ is left as it was initialised.
    if (!points_.empty()) {
        MapPoint low = points_.front();
        MapPoint high = points_.front();
        for (const MapPoint& point : points_) {
            low = {std::min(low.x, point.x), std::min(low.y, point.y)};
            high = {std::max(high.x, point.x), std::max(high.y, point.y)};
        }
        // The origin is the smallest x and y and the size is the spread, so a single point gives
        // zero size. Example: (2,5) and (6,1) give origin (2,1) and size (4,4).
        bounds_ = {low, {high.x - low.x, high.y - low.y}};
    }
}

location::Coordinate MultiPoint::coordinate() const {
    // This is the centre of the bounds, not the mean of the points.
    return coordinateForMapPoint(bounds_.center());
}

}  // namespace platform::map
