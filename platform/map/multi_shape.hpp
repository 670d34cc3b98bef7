/*
 * Groups shapes of one class into one overlay whose bounds are computed once, at construction,
 * from its members; the centre and bounds then read that stored rectangle.
 */
#pragma once

#include <memory>
#include <vector>

#include "platform/map/overlay.hpp"

namespace platform::map {

/// Several shapes of one kind shown as one overlay; its bounds hold them all.
template <class Shape>
class MultiShape : public Overlay {
  public:
    explicit MultiShape(std::vector<std::shared_ptr<Shape>> shapes) : shapes_(std::move(shapes)) {
        for (const auto& shape : shapes_) {
            // Null shapes and shapes with no points are skipped, so if every shape is skipped
            // bounds_ stays null and coordinate() returns a default Coordinate.
            if (shape && shape->pointCount() > 0) {
                bounds_ = bounds_.unionWith(shape->boundingMapRect());
            }
        }
    }

    location::Coordinate coordinate() const override {
        return bounds_.isNull() ? location::Coordinate{} : coordinateForMapPoint(bounds_.center());
    }
    MapRect boundingMapRect() const override { return bounds_; }

  protected:
    const std::vector<std::shared_ptr<Shape>>& shapes() const { return shapes_; }

  private:
    std::vector<std::shared_ptr<Shape>> shapes_;
    MapRect bounds_ = MapRect::null();
};

}  // namespace platform::map
