#pragma once

#include <memory>
#include <vector>

#include "platform/map/map_geometry.hpp"
#include "platform/map/overlay.hpp"
#include "platform/map/overlay_renderer.hpp"

namespace platform::components {

/// A map point with its weight (how many reports came from there, say).
struct WeightedMapPoint {
    map::MapPoint point;
    double weight = 1;
};

/// An overlay of weighted points drawn as a heat map. Empty when made; setData replaces the
/// points. Points of no weight or a negative one count for nothing.
class HeatMap : public map::Overlay {
  public:
    HeatMap() = default;

    void setData(std::vector<WeightedMapPoint> points);
    const std::vector<WeightedMapPoint>& data() const { return points_; }
    /// The largest weight (0 with no points).
    double maximumWeight() const { return maximum_; }

    location::Coordinate coordinate() const override;
    /// The whole world: a heat map has no edge of its own.
    map::MapRect boundingMapRect() const override { return map::MapRect::world(); }

  private:
    std::vector<WeightedMapPoint> points_;
    double maximum_ = 0;
};

/// Draws a HeatMap: every point spreads its weight over a disc of `radius` points (a
/// Gaussian), the sum is scaled by the heaviest point and coloured along a ramp from clear
/// through blue, green and yellow to red.
class HeatMapRenderer : public map::OverlayRenderer {
  public:
    explicit HeatMapRenderer(std::shared_ptr<HeatMap> heatMap);

    double radius = 18;
    void draw(graphics::GraphicsContext& context, const map::MapProjection& projection) override;
    /// The colours are scaled by the peak of the area drawn: tiles drawn apart would each
    /// take their own peak and fade out at their edges.
    bool drawsWholeArea() const override { return true; }
};

}  // namespace platform::components
