#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/map/map_geometry.hpp"
#include "platform/map/map_projection.hpp"

namespace platform::graphics {
class GraphicsContext;
}

namespace platform::map {

/// The polygons of one base map file, kept compactly: map points as 32-bit integers (one map
/// point is a few centimetres), each polygon with its bounds and each ring cut into runs of
/// a few dozen points with theirs. Drawing a small area (a tile at city zoom) then skips the
/// polygons it does not meet and, along a continent's coast, the runs far from it: the
/// 1:10 million coasts cost a tile about what the few points near it cost.
class BaseMapShapes {
  public:
    /// A position as GeoJSON gives it.
    struct LonLat {
        double lon = 0;
        double lat = 0;
    };

    /// The Polygon and MultiPolygon features of a GeoJSON document; other geometries and a
    /// document that does not parse give nothing.
    static BaseMapShapes fromGeoJSON(std::string_view text);
    /// The shapes in the compact form of packed(); a text that is not one gives nothing.
    static BaseMapShapes fromPacked(std::string_view bytes);
    /// The shapes of a file, packed or GeoJSON; a missing file gives nothing.
    static BaseMapShapes fromFile(const std::string& path);
    /// The shapes as bytes that read back at once (a parse of the 1:10 million GeoJSON takes
    /// seconds): the arrays as they are kept, after a header, in the machine's byte order.
    std::string packed() const;

    bool empty() const { return polygons_.empty(); }
    std::size_t polygonCount() const { return polygons_.size(); }
    std::size_t pointCount() const { return points_.size(); }
    /// Bytes the shapes keep.
    std::size_t byteSize() const;

    /// Adds the rings of every polygon that meets the projection's visible area (widened by
    /// `margin` points) to the path, for an even-odd fill. Runs lying wholly beyond one side
    /// of the area are drawn as a straight line between their ends: the loop that replaces
    /// lies beyond that side, so no point of the area changes side. Points closer than
    /// `tolerance` points to the last one drawn are left out.
    void addAreas(graphics::GraphicsContext& context, const MapProjection& projection,
                  double margin, double tolerance) const;
    /// Adds the outlines of the polygons as open lines, leaving out runs that do not meet
    /// the area widened by `margin` points (more than a stroke's half width).
    void addOutlines(graphics::GraphicsContext& context, const MapProjection& projection,
                     double margin, double tolerance) const;

  private:
    struct Point {
        std::uint32_t x = 0;
        std::uint32_t y = 0;
    };
    struct Box {
        std::uint32_t minX = 0;
        std::uint32_t minY = 0;
        std::uint32_t maxX = 0;
        std::uint32_t maxY = 0;
    };
    /// Points [first, first + count) of points_; its runs start at firstRun.
    struct Ring {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
        std::uint32_t firstRun = 0;
    };
    struct Shape {
        Box bounds;
        std::uint32_t firstRing = 0;
        std::uint32_t ringCount = 0;
    };
    /// Edges per run: small enough that a tile draws few points beyond it, large enough that
    /// a continent's runs are quickly looked through.
    static constexpr std::uint32_t kRunEdges = 32;

    /// Calls `visit(points, count, runs)` for each ring of the polygons whose bounds `meets`.
    template <typename Meets, typename Visit>
    void forEachRing(Meets meets, Visit visit) const;
    /// Whether every index points into its array (a packed file could say otherwise).
    bool consistent() const;
    void addRing(const std::vector<MapPoint>& points);
    /// A polygon's rings in longitude and latitude.
    void addPolygon(std::vector<std::vector<LonLat>> rings);
    void addShape(const std::vector<std::vector<MapPoint>>& rings);

    std::vector<Point> points_;
    std::vector<Box> runs_;
    std::vector<Ring> rings_;
    std::vector<Shape> polygons_;
};

}  // namespace platform::map
