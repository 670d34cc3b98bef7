#pragma once

#include <optional>

#include "platform/graphics/geometry.hpp"
#include "platform/map/map_geometry.hpp"
#include "platform/map/map_projection.hpp"

namespace platform::map {

/// Where the map looks: the region asked for and the centre and zoom (map points per view
/// point) it is shown at in a view of a given size. Any rectangle asked for is fitted to
/// the view's aspect, the map never shows more than the world's height, and it repeats east
/// and west. A value: the map view owns one and asks it with its current size.
class MapCamera {
  public:
    /// The closest the map zooms in: a tenth of a map point per view point (zoom level 24).
    static constexpr double kMinimumScale = 0.1;

    /// Asks for `rect` and shows it fitted to a view of `size`.
    void request(const MapRect& rect, graphics::Size size);
    /// Fits the region asked for to a view of `size` (the view's size changed).
    void fitTo(graphics::Size size);
    /// Whether the region was last fitted to a view of `size`.
    bool isFittedTo(graphics::Size size) const { return fittedSize_ == size; }

    /// The rectangle a view of `size` would show when asked for `rect`.
    MapRect fitted(const MapRect& rect, graphics::Size size) const;
    MapRect visibleMapRect(graphics::Size size) const;
    double mapPointsPerPoint(graphics::Size size) const;
    MapProjection projection(graphics::Size size) const {
        return {visibleMapRect(size), mapPointsPerPoint(size), 0};
    }

    /// The view point of a map point, on the copy of the world nearest the view's centre.
    graphics::Point pointForMapPoint(MapPoint point, graphics::Size size) const;
    MapPoint mapPointForPoint(graphics::Point point, graphics::Size size) const;

    /// The rectangle that shows `rect` with at least `padding` points around it; none when
    /// the padding leaves no room.
    std::optional<MapRect> paddedRect(const MapRect& rect, const graphics::EdgeInsets& padding,
                                      graphics::Size size) const;
    /// The rectangle after a drag by (dx, dy) points (the map follows the finger).
    MapRect panned(double dx, double dy, graphics::Size size) const;
    /// The rectangle after zooming in by `factor` with `anchor` staying over the same place.
    MapRect zoomed(double factor, graphics::Point anchor, graphics::Size size) const;

  private:
    MapRect requested_ = MapRect::world();
    MapPoint center_{kMapWorldSize / 2, kMapWorldSize / 2};
    double scale_ = 1;
    graphics::Size fittedSize_;
};

/// x on the world's first copy.
double wrappedMapX(double x);

}  // namespace platform::map
