/*
 * Keeps the base map's polygons in a compact integer form and adds them to a Cairo path for
 * drawing. GeoJSON rings are read as longitude and latitude and made continuous across the date
 * line. A ring that crosses it is clipped into copies that lie within -180...180. Each ring is
 * then projected, rounded into points_, and cut into runs of kRunEdges edges whose boxes go into
 * runs_, while rings_ and polygons_ index those arrays. packed() writes the four arrays raw after
 * a header, and fromPacked() reads them back, rejecting short, trailing or inconsistent data.
 * Drawing culls whole polygons by their bounds, then runs by their boxes, through a PathPen that
 * leaves out points closer than the tolerance in view points.
 */
#include "platform/map/base_map_shapes.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/atomic_file.hpp"
#include "platform/core/json_value.hpp"
#include "platform/graphics/graphics_context.hpp"

namespace platform::map {

namespace {

using core::JsonValue;

using LonLat = BaseMapShapes::LonLat;
using Outline = std::vector<LonLat>;

// Each position must be an array of at least two numbers, and only the first two are read, as
// longitude then latitude. A position whose pair is missing, not numeric or not finite is skipped;
// the rest of the ring is kept.
Outline ringPositions(const JsonValue& ring) {
    Outline positions;
    positions.reserve(ring.size());
    ring.visitElements([&](const JsonValue& position) {
        if (!position.isArray() || position.size() < 2) {
            return;
        }
        std::optional<double> pair[2];
        std::size_t index = 0;
        position.visitElements([&](const JsonValue& number) {
            if (index < 2) {
                pair[index++] = number.asDouble();
            }
        });
        if (pair[0] && pair[1] && std::isfinite(*pair[0]) && std::isfinite(*pair[1])) {
            positions.push_back({*pair[0], *pair[1]});
        }
    });
    return positions;
}

// A ring that is not an array is left out. A ring whose positions were all skipped still comes
// back empty, and addRing later drops it for having fewer than three points.
std::vector<Outline> polygonRings(const JsonValue& polygon) {
    std::vector<Outline> rings;
    if (polygon.isArray()) {
        polygon.visitElements([&](const JsonValue& ring) {
            if (ring.isArray()) {
                rings.push_back(ringPositions(ring));
            }
        });
    }
    return rings;
}

/// Makes the longitudes of a ring that crosses the date line continuous (an edge jumping by
/// more than half the world goes the short way); a ring that thereby goes round a pole is
/// closed over that pole. False when the ring stays within -180...180.
bool unwrap(Outline& ring) {
    if (ring.empty()) {
        return false;
    }
    // shift is the total of the whole turns added so far, so each later point moves with its
    // predecessor. For 170 then -170 the step is -340, so shift becomes 360 and the second point
    // reads 190.
    double shift = 0;
    bool moved = false;
    for (std::size_t i = 1; i < ring.size(); ++i) {
        const double step = ring[i].lon + shift - ring[i - 1].lon;
        if (step > 180) {
            shift -= 360;
        } else if (step < -180) {
            shift += 360;
        }
        ring[i].lon += shift;
        moved = moved || shift != 0;
    }
    const LonLat first = ring.front();
    const LonLat last = ring.back();
    // Ends more than half the world apart after unwrapping mean the ring went all the way round.
    // The sign of the summed latitudes picks the pole, and two points at that pole plus a copy of
    // the first point close the ring over it.
    if (std::abs(last.lon - first.lon) > 180) {
        double latitudes = 0;
        for (const LonLat& p : ring) {
            latitudes += p.lat;
        }
        const double pole = latitudes < 0 ? -90 : 90;
        ring.push_back({last.lon, pole});
        ring.push_back({first.lon, pole});
        ring.push_back(first);
    }
    // Only a shift counts: a ring that is closed over a pole without any jump still returns false.
    return moved;
}

/// The part of a ring on one side of a meridian (Sutherland-Hodgman: for a fill, what it
/// adds along the meridian encloses nothing).
Outline clipped(const Outline& ring, double meridian, bool keepEast) {
    Outline out;
    auto inside = [&](const LonLat& p) { return keepEast ? p.lon >= meridian : p.lon <= meridian; };
    // The edge from the last point back to the first is clipped too, so the result is closed as
    // well.
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const LonLat& a = ring[i];
        const LonLat& b = ring[(i + 1) % ring.size()];
        if (inside(a)) {
            out.push_back(a);
        }
        if (inside(a) != inside(b)) {
            // inside differs at the two ends, so their longitudes differ and the division is
            // defined. For a at 170, b at 190 and meridian 180, t is 0.5 and the new point takes
            // the mean latitude.
            const double t = (meridian - a.lon) / (b.lon - a.lon);
            out.push_back({meridian, a.lat + t * (b.lat - a.lat)});
        }
    }
    return out;
}

std::vector<MapPoint> projected(const Outline& ring, double shift) {
    std::vector<MapPoint> points;
    points.reserve(ring.size());
    for (const LonLat& p : ring) {
        points.push_back(mapPointForCoordinate({p.lat, p.lon + shift}));
    }
    return points;
}

// Clamps a map coordinate into 0...kMapWorldSize, then rounds it to the nearest integer, so values
// off the world land on its edge.
std::uint32_t compact(double value) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0, kMapWorldSize)));
}

/// The visible area of a projection widened by some points, in map points.
struct Area {
    double minX, minY, maxX, maxY;

    static Area of(const MapProjection& projection, double margin) {
        const MapRect visible = projection.visibleInWorld();
        // margin is in view points, so it is scaled by mapPointsPerPoint to widen the area by the
        // same on-screen amount at every zoom.
        const double widen = margin * projection.mapPointsPerPoint;
        return {visible.minX() - widen, visible.minY() - widen, visible.maxX() + widen,
                visible.maxY() + widen};
    }
    template <typename Box>
    bool meets(const Box& box) const {
        // The overlap test is inclusive: a box that touches an edge counts as meeting the area.
        return box.maxX >= minX && box.minX <= maxX && box.maxY >= minY && box.minY <= maxY;
    }
    /// Whether the box lies wholly beyond one of the four sides.
    template <typename Box>
    bool beyondOneSide(const Box& box) const {
        // The test is strict, so a run that touches the area's edge is drawn point by point.
        return box.maxX < minX || box.minX > maxX || box.maxY < minY || box.minY > maxY;
    }
};

/// Adds points to the path in view points, leaving out those too close to the last one.
class PathPen {
  public:
    PathPen(cairo_t* cr, const MapProjection& projection, double tolerance)
        : cr_(cr), projection_(projection), tolerance_(tolerance) {}

    template <typename Point>
    void add(const Point& point, bool keep = false) {
        // Points are projected into view points before the comparison, so the tolerance is
        // measured on screen.
        const graphics::Point at = projection_.point({double(point.x), double(point.y)});
        if (down_) {
            // A point is left out only when it is within tolerance on both axes. keep forces it
            // in, so run ends and ring ends are never lost.
            if (!keep && std::abs(at.x - last_.x) < tolerance_ &&
                std::abs(at.y - last_.y) < tolerance_) {
                return;
            }
            cairo_line_to(cr_, at.x, at.y);
        } else {
            // The first point after construction, lift() or close() starts a new subpath.
            cairo_move_to(cr_, at.x, at.y);
            down_ = true;
        }
        last_ = at;
    }
    void lift() { down_ = false; }
    void close() {
        if (down_) {
            cairo_close_path(cr_);
        }
        down_ = false;
    }

  private:
    cairo_t* cr_;
    const MapProjection& projection_;
    double tolerance_;
    bool down_ = false;
    graphics::Point last_;
};

// packed() writes this header first, and fromFile uses it to tell a packed file from GeoJSON.
constexpr std::string_view kShapesMagic("riri-basemap-shapes-1\n");

/// A count, then the elements' bytes.
template <typename T>
void appendArray(std::string& bytes, const std::vector<T>& elements) {
    const auto count = static_cast<std::uint32_t>(elements.size());
    bytes.append(reinterpret_cast<const char*>(&count), sizeof count);
    // The elements are written as their raw in-memory bytes, so the data reads back only where the
    // byte order and layout match.
    bytes.append(reinterpret_cast<const char*>(elements.data()), elements.size() * sizeof(T));
}

template <typename T>
bool readArray(std::string_view& bytes, std::vector<T>& elements) {
    std::uint32_t count = 0;
    if (bytes.size() < sizeof count) {
        return false;
    }
    std::memcpy(&count, bytes.data(), sizeof count);
    bytes.remove_prefix(sizeof count);
    // Dividing rather than multiplying keeps a huge count from overflowing. With count 10 and
    // 8-byte Points, at least 80 bytes must remain.
    if (bytes.size() / sizeof(T) < count) {
        return false;
    }
    elements.resize(count);
    std::memcpy(elements.data(), bytes.data(), count * sizeof(T));
    bytes.remove_prefix(count * sizeof(T));
    return true;
}

}  // namespace

BaseMapShapes BaseMapShapes::fromGeoJSON(std::string_view text) {
    BaseMapShapes shapes;
    const auto document = JsonValue::parse(text);
    // A document that does not parse, or one whose features member is missing or not an array,
    // gives empty shapes.
    const auto features = document ? (*document)["features"] : std::nullopt;
    if (!features || !features->isArray()) {
        return shapes;
    }
    features->visitElements([&](const JsonValue& feature) {
        const auto geometry = feature["geometry"];
        if (!geometry || !geometry->isObject()) {
            return;
        }
        const auto type = (*geometry)["type"];
        const auto coordinates = (*geometry)["coordinates"];
        if (!type || !coordinates || !coordinates->isArray()) {
            return;
        }
        // Polygon coordinates are one list of rings. MultiPolygon coordinates are a list of such
        // lists, and each one becomes its own polygon.
        if (type->asText() == "Polygon") {
            shapes.addPolygon(polygonRings(*coordinates));
        } else if (type->asText() == "MultiPolygon") {
            coordinates->visitElements(
                [&](const JsonValue& polygon) { shapes.addPolygon(polygonRings(polygon)); });
        }
    });
    // byteSize() counts capacity, so the growth slack is given back once reading ends.
    shapes.points_.shrink_to_fit();
    shapes.runs_.shrink_to_fit();
    shapes.rings_.shrink_to_fit();
    shapes.polygons_.shrink_to_fit();
    return shapes;
}

BaseMapShapes BaseMapShapes::fromFile(const std::string& path) {
    const auto text = core::readFileContents(path);
    if (!text) {
        return {};
    }
    return text->starts_with(kShapesMagic) ? fromPacked(*text) : fromGeoJSON(*text);
}

std::string BaseMapShapes::packed() const {
    std::string bytes(kShapesMagic);
    appendArray(bytes, points_);
    appendArray(bytes, runs_);
    appendArray(bytes, rings_);
    appendArray(bytes, polygons_);
    return bytes;
}

BaseMapShapes BaseMapShapes::fromPacked(std::string_view bytes) {
    BaseMapShapes shapes;
    if (!bytes.starts_with(kShapesMagic)) {
        return shapes;
    }
    bytes.remove_prefix(kShapesMagic.size());
    // The arrays must come in the order packed() writes them, fill the bytes exactly and index one
    // another. Any failure returns fresh empty shapes, not the partly read arrays.
    if (!readArray(bytes, shapes.points_) || !readArray(bytes, shapes.runs_) ||
        !readArray(bytes, shapes.rings_) || !readArray(bytes, shapes.polygons_) || !bytes.empty() ||
        !shapes.consistent()) {
        return {};
    }
    return shapes;
}

bool BaseMapShapes::consistent() const {
    for (const Ring& ring : rings_) {
        // A ring of count points has count - 1 edges, so it has ceil((count - 1) / kRunEdges)
        // runs: 33 points make one run and 34 make two. The sums are taken in 64 bits so that
        // large indices cannot wrap past the check.
        const std::uint64_t runs = ring.count < 2 ? 0 : (ring.count - 2) / kRunEdges + 1;
        if (ring.count < 3 || std::uint64_t{ring.first} + ring.count > points_.size() ||
            std::uint64_t{ring.firstRun} + runs > runs_.size()) {
            return false;
        }
    }
    return std::all_of(polygons_.begin(), polygons_.end(), [&](const Shape& shape) {
        return std::uint64_t{shape.firstRing} + shape.ringCount <= rings_.size();
    });
}

std::size_t BaseMapShapes::byteSize() const {
    return points_.capacity() * sizeof(Point) + runs_.capacity() * sizeof(Box) +
           rings_.capacity() * sizeof(Ring) + polygons_.capacity() * sizeof(Shape);
}

void BaseMapShapes::addRing(const std::vector<MapPoint>& points) {
    // Fewer than three points enclose nothing. Such a ring adds nothing, and addShape sees that
    // rings_ is unchanged.
    if (points.size() < 3) {
        return;
    }
    Ring ring{static_cast<std::uint32_t>(points_.size()), static_cast<std::uint32_t>(points.size()),
              static_cast<std::uint32_t>(runs_.size())};
    for (const MapPoint& point : points) {
        points_.push_back({compact(point.x), compact(point.y)});
    }
    // Run j spans points j*K to (j+1)*K, its last point being the next run's first.
    for (std::uint32_t start = 0; start + 1 < ring.count; start += kRunEdges) {
        // The last run may be short: 40 points give runs 0-32 and 32-39.
        const std::uint32_t end = std::min(start + kRunEdges, ring.count - 1);
        // The box starts empty, so the first point replaces it.
        Box box{UINT32_MAX, UINT32_MAX, 0, 0};
        for (std::uint32_t i = start; i <= end; ++i) {
            const Point& p = points_[ring.first + i];
            box = {std::min(box.minX, p.x), std::min(box.minY, p.y), std::max(box.maxX, p.x),
                   std::max(box.maxY, p.y)};
        }
        runs_.push_back(box);
    }
    rings_.push_back(ring);
}

void BaseMapShapes::addPolygon(std::vector<std::vector<LonLat>> rings) {
    bool crosses = false;
    for (Outline& ring : rings) {
        // unwrap is written first so that every ring is unwrapped, even after an earlier ring has
        // already crossed.
        crosses = unwrap(ring) || crosses;
    }
    if (!crosses) {
        std::vector<std::vector<MapPoint>> points;
        for (const Outline& ring : rings) {
            points.push_back(projected(ring, 0));
        }
        addShape(points);
        return;
    }
    // Across the date line: the parts of the world copies west and east of this one that
    // fall within it, each a polygon of its own.
    for (const double shift : {-360.0, 0.0, 360.0}) {
        std::vector<std::vector<MapPoint>> points;
        // Each copy starts from the unwrapped ring, taken by value. A ring over 170...190 gives
        // 170...180 at shift 0 and -180...-170 at shift -360. At shift 360 it clips to nothing, so
        // that pass adds no polygon.
        for (Outline ring : rings) {
            for (LonLat& p : ring) {
                p.lon += shift;
            }
            ring = clipped(clipped(ring, -180, true), 180, false);
            if (ring.size() >= 3) {
                points.push_back(projected(ring, 0));
            }
        }
        addShape(points);
    }
}

void BaseMapShapes::addShape(const std::vector<std::vector<MapPoint>>& rings) {
    // firstRing is the index of the next ring. Dropped rings add nothing, so the rings this shape
    // counts are contiguous from there, and the bounds grow over every kept point.
    Shape shape{{UINT32_MAX, UINT32_MAX, 0, 0}, static_cast<std::uint32_t>(rings_.size()), 0};
    for (const auto& points : rings) {
        const std::size_t before = rings_.size();
        addRing(points);
        if (rings_.size() == before) {
            continue;
        }
        const Ring& ring = rings_.back();
        for (std::uint32_t i = 0; i < ring.count; ++i) {
            const Point& p = points_[ring.first + i];
            shape.bounds = {std::min(shape.bounds.minX, p.x), std::min(shape.bounds.minY, p.y),
                            std::max(shape.bounds.maxX, p.x), std::max(shape.bounds.maxY, p.y)};
        }
        ++shape.ringCount;
    }
    // A polygon whose rings were all dropped is not added.
    if (shape.ringCount > 0) {
        polygons_.push_back(shape);
    }
}

template <typename Meets, typename Visit>
void BaseMapShapes::forEachRing(Meets meets, Visit visit) const {
    for (const Shape& shape : polygons_) {
        if (!meets(shape.bounds)) {
            continue;
        }
        for (std::uint32_t r = shape.firstRing; r < shape.firstRing + shape.ringCount; ++r) {
            const Ring& ring = rings_[r];
            // runs points at the ring's first run box. Each visitor moves it on once per run, in
            // step with its start index.
            visit(points_.data() + ring.first, ring.count, runs_.data() + ring.firstRun);
        }
    }
}

void BaseMapShapes::addAreas(graphics::GraphicsContext& context, const MapProjection& projection,
                             double margin, double tolerance) const {
    const Area area = Area::of(projection, margin);
    PathPen pen(context.cairo(), projection, tolerance);
    forEachRing([&](const Box& bounds) { return area.meets(bounds); },
                [&](const Point* points, std::uint32_t count, const Box* runs) {
                    for (std::uint32_t start = 0; start + 1 < count; start += kRunEdges, ++runs) {
                        // A run wholly beyond one side of the tile only needs its ends: the
                        // straight line between them fills nothing inside the tile.
                        if (area.beyondOneSide(*runs)) {
                            // Only the run's first point is added here. The next run's first
                            // point, or the ring's last point after the loop, ends the straight
                            // line.
                            pen.add(points[start], true);
                            continue;
                        }
                        // end is left for the next run or the final add, so a shared point is
                        // added once. The start is kept so that run boundaries survive the
                        // tolerance.
                        const std::uint32_t end = std::min(start + kRunEdges, count - 1);
                        for (std::uint32_t i = start; i < end; ++i) {
                            pen.add(points[i], i == start);
                        }
                    }
                    // The ring's last point is always kept, and close() resets the pen so that the
                    // next ring begins with a move.
                    pen.add(points[count - 1], true);
                    pen.close();
                });
}

void BaseMapShapes::addOutlines(graphics::GraphicsContext& context, const MapProjection& projection,
                                double margin, double tolerance) const {
    const Area area = Area::of(projection, margin);
    PathPen pen(context.cairo(), projection, tolerance);
    forEachRing([&](const Box& bounds) { return area.meets(bounds); },
                [&](const Point* points, std::uint32_t count, const Box* runs) {
                    for (std::uint32_t start = 0; start + 1 < count; start += kRunEdges, ++runs) {
                        // A run off the area lifts the pen, so the next run that meets the area
                        // starts a new subpath instead of drawing a line across the gap.
                        if (!area.meets(*runs)) {
                            pen.lift();
                            continue;
                        }
                        const std::uint32_t end = std::min(start + kRunEdges, count - 1);
                        for (std::uint32_t i = start; i <= end; ++i) {
                            // Both ends are kept so that a visible run reaches its boundary points
                            // and meets the next run's start.
                            pen.add(points[i], i == start || i == end);
                        }
                    }
                    // The pen is lifted rather than closed, so the outline stays open and the next
                    // ring starts a new subpath.
                    pen.lift();
                });
}

}  // namespace platform::map
