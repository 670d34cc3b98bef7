/*
 * Value types for 2-D geometry in points: Point, Size, EdgeInsets, a Rect built from a point and a
 * size, and an AffineTransform. Rect's min and max accessors normalise a negative width or height,
 * while isEmpty and the offset and inset methods work on origin and size as stored. Each type
 * compares with a defaulted memberwise ==.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace platform::graphics {

/// A point in a view's coordinate space: x to the right, y downwards, in points.
struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0;
    double height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

/// Insets from each edge of a rectangle, in points.
struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

/// A rectangle given by its origin (top-left corner) and size.
struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(double x, double y, double width, double height) : origin{x, y}, size{width, height} {}
    Rect(Point o, Size s) : origin(o), size(s) {}

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    // With a negative size the origin is the far edge: Rect(10, 0, -4, 2) has minX 6 and maxX 10.
    double minX() const { return std::min(origin.x, origin.x + size.width); }
    double minY() const { return std::min(origin.y, origin.y + size.height); }
    double maxX() const { return std::max(origin.x, origin.x + size.width); }
    double maxY() const { return std::max(origin.y, origin.y + size.height); }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    Point center() const { return {midX(), midY()}; }
    // A negative size counts as empty, even though minX and maxX span it.
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }

    bool contains(Point p) const {
        // Half-open: a point on the max edges is outside, so two rectangles that share an edge
        // never both contain a point on it.
        return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
    }
    bool intersects(const Rect& other) const {
        // An empty rectangle never intersects, and because the comparisons are strict, rectangles
        // that only touch do not either.
        return !isEmpty() && !other.isEmpty() && minX() < other.maxX() && other.minX() < maxX() &&
               minY() < other.maxY() && other.minY() < maxY();
    }
    // Works on normalised bounds; (0,0,10,10) with (5,5,10,10) gives (5,5,5,5), and a disjoint or
    // merely touching pair gives an all-zero Rect.
    Rect intersection(const Rect& other) const {
        const double x0 = std::max(minX(), other.minX());
        const double y0 = std::max(minY(), other.minY());
        const double x1 = std::min(maxX(), other.maxX());
        const double y1 = std::min(maxY(), other.maxY());
        if (x1 <= x0 || y1 <= y0) {
            return {};
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    Rect offsetBy(double dx, double dy) const {
        return {origin.x + dx, origin.y + dy, size.width, size.height};
    }
    Rect insetBy(double dx, double dy) const {
        // A positive inset shrinks both sides: (0,0,10,10) inset by 2 gives (2,2,6,6); an inset
        // past the middle leaves a negative size, which isEmpty reports.
        return {origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy};
    }
    Rect inset(const EdgeInsets& e) const {
        // Negative insets grow the rectangle outward.
        return {origin.x + e.left, origin.y + e.top, size.width - e.left - e.right,
                size.height - e.top - e.bottom};
    }

    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace platform::graphics

namespace platform::graphics {

/// A 2-D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform rotation(double radians) {
        const double cs = std::cos(radians);
        const double sn = std::sin(radians);
        // With y pointing down, a positive angle turns clockwise on screen: a quarter turn maps
        // (1,0) to (0,1).
        return {cs, sn, -sn, cs, 0, 0};
    }
    // An exact comparison, so rounding leaves rotation(2π) unequal to the identity.
    bool isIdentity() const { return *this == AffineTransform{}; }
    /// This transform followed by `then`.
    AffineTransform concatenating(const AffineTransform& then) const {
        // The result applied to a point equals applying this transform and then `then`: scale(2,2)
        // followed by translation(5,0) maps (1,0) to (7,0).
        return {a * then.a + b * then.c,
                a * then.b + b * then.d,
                c * then.a + d * then.c,
                c * then.b + d * then.d,
                tx * then.a + ty * then.c + then.tx,
                tx * then.b + ty * then.d + then.ty};
    }
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

    friend bool operator==(const AffineTransform&, const AffineTransform&) = default;
};

}  // namespace platform::graphics
