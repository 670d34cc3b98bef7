/*
 * Holds the map view's camera. request stores the rectangle asked for, and fitTo turns it, through
 * fitted, into a centre and a scale in map points per view point for the current view size. The
 * query methods rebuild the visible rectangle from that centre and scale. panned, zoomed and
 * paddedRect compute new rectangles without changing the camera; such a rectangle takes effect
 * through request. A view of zero width or height keeps the scale and falls back to the requested
 * rectangle.
 */
#include "platform/map/map_camera.hpp"

#include <algorithm>
#include <cmath>

namespace platform::map {

double wrappedMapX(double x) {
    // fmod keeps the sign of x, so a negative remainder is moved up one world: x = -10 gives
    // kMapWorldSize - 10, and x = kMapWorldSize gives 0.
    const double wrapped = std::fmod(x, kMapWorldSize);
    return wrapped < 0 ? wrapped + kMapWorldSize : wrapped;
}

MapRect MapCamera::fitted(const MapRect& rect, graphics::Size size) const {
    if (size.width <= 0 || size.height <= 0 || rect.isNull()) {
        return rect;
    }
    // The largest scale at which neither side of the view spans more than one world.
    const double maximum = kMapWorldSize / std::max(size.width, size.height);
    // The larger ratio makes the whole rect fit, with room to spare on the other axis. For
    // example, rect 1000 × 1000 in a 100 × 50 view gives max(10, 20) = 20, showing 2000 × 1000.
    double scale = std::max(rect.size.width / size.width, rect.size.height / size.height);
    // A rect of zero size, such as a single point, gives 0, and NaN also fails this test; both
    // keep the current zoom.
    if (!(scale > 0)) {
        scale = scale_;
    }
    scale = std::clamp(scale, kMinimumScale, maximum);
    const double width = size.width * scale;
    const double height = size.height * scale;
    const MapPoint middle = rect.center();
    // Keeps the shown rectangle between the world's top and bottom. The maximum above caps height
    // at one world, so the clamp bounds never cross. x is only wrapped, since the map repeats east
    // and west.
    const double y = std::clamp(middle.y, height / 2, kMapWorldSize - height / 2);
    const double x = wrappedMapX(middle.x);
    return {{x - width / 2, y - height / 2}, {width, height}};
}

void MapCamera::request(const MapRect& rect, graphics::Size size) {
    requested_ = rect;
    fitTo(size);
}

void MapCamera::fitTo(graphics::Size size) {
    fittedSize_ = size;
    // With no view size there is nothing to fit, so scale_ is kept and the camera only centres on
    // the request.
    if (size.width <= 0 || size.height <= 0) {
        center_ = requested_.center();
        return;
    }
    const MapRect shown = fitted(requested_, size);
    center_ = shown.center();
    // fitted's width is size.width * scale, so this recovers the clamped scale.
    scale_ = shown.size.width / size.width;
}

MapRect MapCamera::visibleMapRect(graphics::Size size) const {
    if (size.width <= 0 || size.height <= 0) {
        return requested_;
    }
    const double width = size.width * scale_;
    const double height = size.height * scale_;
    return {{center_.x - width / 2, center_.y - height / 2}, {width, height}};
}

double MapCamera::mapPointsPerPoint(graphics::Size size) const {
    // With a positive width this comes back to scale_. A zero width returns scale_ directly rather
    // than dividing by zero.
    return size.width > 0 ? visibleMapRect(size).size.width / size.width : scale_;
}

graphics::Point MapCamera::pointForMapPoint(MapPoint point, graphics::Size size) const {
    const MapRect shown = visibleMapRect(size);
    const double scale = mapPointsPerPoint(size);
    // The copy of the world nearest the view's centre.
    double dx = point.x - shown.origin.x;
    // Subtracts whole worlds so dx lands within half a world of the view's centre. For example,
    // with origin at kMapWorldSize - 100, width 200 and point x 10, dx is 110 - kMapWorldSize, (dx
    // - 100) / kMapWorldSize rounds to -1, and dx becomes 110.
    dx -= std::round((dx - shown.size.width / 2) / kMapWorldSize) * kMapWorldSize;
    return {dx / scale, (point.y - shown.origin.y) / scale};
}

MapPoint MapCamera::mapPointForPoint(graphics::Point point, graphics::Size size) const {
    const MapRect shown = visibleMapRect(size);
    const double scale = mapPointsPerPoint(size);
    return {shown.origin.x + point.x * scale, shown.origin.y + point.y * scale};
}

std::optional<MapRect> MapCamera::paddedRect(const MapRect& rect,
                                             const graphics::EdgeInsets& padding,
                                             graphics::Size size) const {
    const double innerWidth = size.width - padding.left - padding.right;
    const double innerHeight = size.height - padding.top - padding.bottom;
    if (innerWidth <= 0 || innerHeight <= 0) {
        return std::nullopt;
    }
    // The scale that fits rect into the view once the padding is taken off.
    const double scale = std::max(rect.size.width / innerWidth, rect.size.height / innerHeight);
    const MapPoint middle = rect.center();
    // Shifts the centre by half the padding difference. With left 40 and right 0, dx = -20 *
    // scale, which puts the view's centre west of rect so rect sits centred in the space right of
    // the padding.
    const double dx = (padding.right - padding.left) / 2 * scale;
    const double dy = (padding.bottom - padding.top) / 2 * scale;
    const double width = size.width * scale;
    const double height = size.height * scale;
    return MapRect{{middle.x + dx - width / 2, middle.y + dy - height / 2}, {width, height}};
}

MapRect MapCamera::panned(double dx, double dy, graphics::Size size) const {
    const double scale = mapPointsPerPoint(size);
    // Dragging right by dx moves the rectangle west by dx view points' worth of map, so the
    // content follows the finger.
    return visibleMapRect(size).offsetBy(-dx * scale, -dy * scale);
}

MapRect MapCamera::zoomed(double factor, graphics::Point anchor, graphics::Size size) const {
    const MapRect shown = visibleMapRect(size);
    const MapPoint under = mapPointForPoint(anchor, size);
    // A factor of 2 halves the map points per view point, zooming in. The origin is chosen so the
    // map point under anchor stays under it. The result is not clamped to kMinimumScale here;
    // request does that when it fits the rectangle.
    const double scale = mapPointsPerPoint(size) / factor;
    const MapSize zoomedSize{shown.size.width / factor, shown.size.height / factor};
    return {{under.x - anchor.x * scale, under.y - anchor.y * scale}, zoomedSize};
}

}  // namespace platform::map
