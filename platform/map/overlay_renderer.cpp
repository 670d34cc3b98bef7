/*
 * Turns shape overlays into Cairo paths and paints them. OverlayPathRenderer::draw prepares the
 * context, asks the subclass's addPath for a path, then fills it with the even-odd rule, strokes
 * it, or does both. ShapeRenderer::addPath casts the overlay to its shape class and picks an
 * addShape overload. For multi-shapes, that overload adds only the parts whose bounds meet the
 * visible area widened by a stroke margin.
 */
#include "platform/map/overlay_renderer.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/graphics/graphics_context.hpp"
#include "platform/map/multi_polygon.hpp"
#include "platform/map/multi_polyline.hpp"

namespace platform::map {

namespace {

// Projects each map point into view space and joins the points with straight segments. An empty
// list adds nothing, and close joins the last point back to the first.
void addRing(graphics::GraphicsContext& context, const MapProjection& projection,
             const std::vector<MapPoint>& points, bool close) {
    if (points.empty()) {
        return;
    }
    context.moveTo(projection.point(points.front()));
    for (std::size_t i = 1; i < points.size(); ++i) {
        context.addLineTo(projection.point(points[i]));
    }
    if (close) {
        context.closePath();
    }
}

bool addPolygon(graphics::GraphicsContext& context, const MapProjection& projection,
                const Polygon& polygon) {
    // An outer ring needs three points to enclose an area; with fewer, the whole polygon, holes
    // included, is skipped and the caller gets false.
    if (polygon.pointCount() < 3) {
        return false;
    }
    addRing(context, projection, polygon.points(), true);
    // Holes go into the same path as the outer ring, and the even-odd fill rule set in draw()
    // leaves them unfilled. Null holes are skipped; the three-point check does not apply to them.
    for (const auto& hole : polygon.interiorPolygons()) {
        if (hole) {
            addRing(context, projection, hole->points(), true);
        }
    }
    return true;
}

graphics::LineCap uiCap(LineCap cap) {
    // Round, and any value outside the named cases, falls out of the switch and becomes round;
    // uiJoin does the same for joins.
    switch (cap) {
        case LineCap::butt:
            return graphics::LineCap::butt;
        case LineCap::square:
            return graphics::LineCap::square;
        case LineCap::round:
            break;
    }
    return graphics::LineCap::round;
}

graphics::LineJoin uiJoin(LineJoin join) {
    switch (join) {
        case LineJoin::miter:
            return graphics::LineJoin::miter;
        case LineJoin::bevel:
            return graphics::LineJoin::bevel;
        case LineJoin::round:
            break;
    }
    return graphics::LineJoin::round;
}

}  // namespace

void OverlayRenderer::draw(graphics::GraphicsContext&, const MapProjection&) {}

void OverlayPathRenderer::draw(graphics::GraphicsContext& context,
                               const MapProjection& projection) {
    // Filling needs both a shape that fills and a fill colour; stroking needs only a stroke
    // colour. With neither, or with alpha at or below zero, nothing is drawn and no state is
    // saved.
    const bool fill = fills() && fillColor.has_value();
    if ((!fill && !strokeColor) || alpha() <= 0) {
        return;
    }
    // Everything set below sits between this save and restoreGState at the end, which runs whether
    // or not addPath added a path.
    context.saveGState();
    context.setAlpha(alpha());
    context.beginPath();
    if (addPath(context, projection)) {
        cairo_t* cr = context.cairo();
        if (fill) {
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            const graphics::Rgba c = fillColor->resolved(context.style());
            // The colour's own alpha is multiplied by the renderer's alpha: 0.5 times 0.4 paints
            // at 0.2.
            cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha * alpha());
            // When a stroke follows, fill_preserve keeps the path for cairo_stroke; otherwise
            // cairo_fill consumes it.
            strokeColor ? cairo_fill_preserve(cr) : cairo_fill(cr);
        }
        if (strokeColor) {
            double width = lineWidth;
            // A width of zero or less becomes one device pixel. The device vector (1, 0),
            // converted to user space, gives that length at the current scale: under a 2×
            // transform it is 0.5.
            if (width <= 0) {
                double unit = 1;
                double ignored = 0;
                cairo_device_to_user_distance(cr, &unit, &ignored);
                width = std::abs(unit);  // one device pixel
            }
            context.setLineWidth(width);
            context.setLineCap(uiCap(lineCap));
            context.setLineJoin(uiJoin(lineJoin));
            context.setLineDash(lineDashPattern);
            const graphics::Rgba c = strokeColor->resolved(context.style());
            cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha * alpha());
            cairo_stroke(cr);
        }
        cairo_new_path(cr);
    }
    context.restoreGState();
}

namespace {

bool addShape(graphics::GraphicsContext& context, const MapProjection& projection,
              const Polyline& line, const MapRect&) {
    // A line needs two points to form a segment; the reach rectangle is not used because a single
    // line is added whole.
    if (line.pointCount() < 2) {
        return false;
    }
    addRing(context, projection, line.points(), false);
    return true;
}

bool addShape(graphics::GraphicsContext& context, const MapProjection& projection,
              const Polygon& polygon, const MapRect&) {
    return addPolygon(context, projection, polygon);
}

/// Every part of a multi-shape that reaches into `reach`; whether any added something.
template <class Parts>
bool addParts(graphics::GraphicsContext& context, const MapProjection& projection,
              const Parts& parts, const MapRect& reach) {
    bool any = false;
    for (const auto& part : parts) {
        // Null parts and parts whose bounds miss reach are skipped without being projected.
        if (part && part->boundingMapRect().intersects(reach)) {
            // addShape is evaluated before the ||, so every part that meets reach is added even
            // after an earlier one succeeded.
            any = addShape(context, projection, *part, reach) || any;
        }
    }
    return any;
}

bool addShape(graphics::GraphicsContext& context, const MapProjection& projection,
              const MultiPolyline& lines, const MapRect& reach) {
    return addParts(context, projection, lines.polylines(), reach);
}

bool addShape(graphics::GraphicsContext& context, const MapProjection& projection,
              const MultiPolygon& polygons, const MapRect& reach) {
    return addParts(context, projection, polygons.polygons(), reach);
}

}  // namespace

template <class Shape>
bool ShapeRenderer<Shape>::addPath(graphics::GraphicsContext& context,
                                   const MapProjection& projection) const {
    // dynamic_cast gives null when the overlay is not of this Shape class; addPath then returns
    // false, so draw() paints nothing.
    const auto* shape = dynamic_cast<const Shape*>(overlay().get());
    // Parts wholly outside the area drawn, with room for the widest line and its joins, are
    // left out: a tile of the map walks only the lines that reach it.
    const double margin = (std::max(lineWidth, 1.0) * 5 + 1) * projection.mapPointsPerPoint;
    // The negative inset grows the visible rectangle by margin on every side. With lineWidth 2 and
    // 10 map points per point, margin is (2×5+1)×10 = 110; widths of 1 or less give (5+1)×10 = 60.
    const MapRect reach = projection.visibleInWorld().insetBy(-margin, -margin);
    return shape != nullptr && addShape(context, projection, *shape, reach);
}

// These explicit instantiations pair with the extern declarations in the header; they are the four
// shape classes whose addPath is compiled.
template class ShapeRenderer<Polyline>;
template class ShapeRenderer<Polygon>;
template class ShapeRenderer<MultiPolyline>;
template class ShapeRenderer<MultiPolygon>;

}  // namespace platform::map
