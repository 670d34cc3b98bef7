/*
 * Turns a placed view tree into pixels and into a JSON description of the same tree. renderView
 * lays the view out once, then uses that placement for both drawing through ImageContext and the
 * dump, so the JSON frames match the pixels. draw dispatches on the node kind. Leaves paint their
 * frame directly, while clip, opacity, mask and blur wrap their children's drawing in a cairo
 * clip, a group or an offscreen surface. Other kinds draw their children in order, so later
 * children paint over earlier ones. Colours are resolved against the light or dark style only when
 * drawn or dumped.
 */
#include "platform/widgetkit/view_rendering.hpp"

#include <cmath>
#include <memory>
#include <numbers>

#include "platform/graphics/image_context.hpp"
#include "platform/graphics/surface_blur.hpp"
#include "platform/graphics/text_layout.hpp"
#include "platform/widgetkit/text_metrics.hpp"

namespace platform::widgetkit {

namespace {

using Kind = ViewNode::Kind;
using graphics::Rect;
using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

/// Pixels per point of blur radius at which blurred content is drawn.
constexpr double kBlurPixelsPerRadius = 4.0;

// Passed unchanged through the whole recursion. scale is the output's pixels per point, used only
// to cap the resolution of blur surfaces.
struct DrawState {
    double scale;
    graphics::UserInterfaceStyle style;
};

void setColor(cairo_t* cr, const graphics::Color& color, graphics::UserInterfaceStyle style) {
    // The colour is resolved for the current style before it becomes the cairo source.
    const graphics::Rgba rgba = color.resolved(style);
    cairo_set_source_rgba(cr, rgba.red, rgba.green, rgba.blue, rgba.alpha);
}

/// A rounded rectangle with continuous corners, approximated by curves that start a little
/// before the circular arc would.
void addContinuousRoundedRect(cairo_t* cr, const Rect& rect, double radius) {
    // The radius is clamped to half the shorter side, and the curve's reach, 1.28 times the
    // radius, is clamped again. For a 100×40 rectangle with radius 20, r is 20, reach is 25.6, and
    // e is 20. Each corner is a single cubic curve from a point e before the corner to a point e
    // after it. Its control points lie 0.45·e from the corner along each edge.
    const double r = std::min(radius, std::min(rect.width(), rect.height()) / 2);
    const double reach = r * 1.28;  // where the curve leaves the straight edge
    const double x0 = rect.minX();
    const double y0 = rect.minY();
    const double x1 = rect.maxX();
    const double y1 = rect.maxY();
    const double e = std::min(reach, std::min(rect.width(), rect.height()) / 2);
    const double k = 0.55;
    // A new path is started, so any current path is discarded before the shape is added.
    cairo_new_path(cr);
    cairo_move_to(cr, x0 + e, y0);
    cairo_line_to(cr, x1 - e, y0);
    cairo_curve_to(cr, x1 - e * (1 - k), y0, x1, y0 + e * (1 - k), x1, y0 + e);
    cairo_line_to(cr, x1, y1 - e);
    cairo_curve_to(cr, x1, y1 - e * (1 - k), x1 - e * (1 - k), y1, x1 - e, y1);
    cairo_line_to(cr, x0 + e, y1);
    cairo_curve_to(cr, x0 + e * (1 - k), y1, x0, y1 - e * (1 - k), x0, y1 - e);
    cairo_line_to(cr, x0, y0 + e);
    cairo_curve_to(cr, x0, y0 + e * (1 - k), x0 + e * (1 - k), y0, x0 + e, y0);
    cairo_close_path(cr);
}

void drawImage(cairo_t* cr, const ViewNode& node, const Rect& frame) {
    if (!node.image || frame.isEmpty()) {
        return;
    }
    const graphics::Image& image = *node.image;
    const graphics::Size natural = image.size();
    if (natural.width <= 0 || natural.height <= 0) {
        return;
    }
    // The per-axis ratios of frame to natural size. Stretch keeps both, so the image fills the
    // frame with distortion.
    double sx = frame.width() / natural.width;
    double sy = frame.height() / natural.height;
    if (!node.resizable) {
        sx = sy = 1;
    } else if (node.contentMode == ContentMode::fill) {
        // Fill takes the larger ratio, so the image covers the frame and the overflow is clipped.
        // Natural 200×100 in a 100×100 frame stays 200×100, and only its middle shows.
        sx = sy = std::max(sx, sy);
    } else if (node.contentMode == ContentMode::fit) {
        // Fit takes the smaller ratio: the same image becomes 100×50, centred with empty bands.
        sx = sy = std::min(sx, sy);
    }
    const double width = natural.width * sx;
    const double height = natural.height * sy;
    cairo_save(cr);
    cairo_rectangle(cr, frame.x(), frame.y(), frame.width(), frame.height());
    cairo_clip(cr);
    cairo_translate(cr, frame.midX() - width / 2, frame.midY() - height / 2);
    // The surface's pixels are mapped onto the computed point size, so an image whose pixel size
    // differs from its point size is still drawn at width × height.
    cairo_scale(cr, width / image.pixelWidth(), height / image.pixelHeight());
    cairo_set_source_surface(cr, image.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // Pad extension repeats edge pixels, so filtering does not fade the image's edges into
    // transparency.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_restore(cr);
}

/// "arrow.clockwise": an open circle with an arrowhead at its top.
void drawSymbol(cairo_t* cr, const PlacedView& placed, graphics::UserInterfaceStyle style) {
    const Rect& frame = placed.frame;
    // The circle's radius is 0.36 of the frame's shorter side, and the stroke is 0.22 of that
    // radius, never thinner than 1. A 19-point symbol gives radius 6.84 and a stroke of about 1.5.
    const double radius = std::min(frame.width(), frame.height()) * 0.36;
    const double cx = frame.midX();
    const double cy = frame.midY();
    cairo_save(cr);
    setColor(cr, placed.environment.foregroundColor, style);
    cairo_set_line_width(cr, std::max(1.0, radius * 0.22));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_new_path(cr);
    const double start = -std::numbers::pi / 2;
    // The angle start points to the top of the circle. The arc begins 0.5 radians past the top and
    // stops 0.3 short of a full turn, leaving a gap near the top where the arrowhead sits.
    cairo_arc(cr, cx, cy, radius, start + 0.5, start + 2 * std::numbers::pi - 0.3);
    cairo_stroke(cr);
    const double tipX = cx + radius * std::cos(start + 0.5);
    const double tipY = cy + radius * std::sin(start + 0.5);
    const double head = radius * 0.6;
    // The arrowhead is a filled triangle placed around the arc's starting point.
    cairo_move_to(cr, tipX + head * 0.2, tipY - head * 0.9);
    cairo_line_to(cr, tipX + head * 0.4, tipY + head * 0.35);
    cairo_line_to(cr, tipX - head * 0.75, tipY + head * 0.15);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawGradient(cairo_t* cr, const ViewNode& node, const Rect& frame,
                  graphics::UserInterfaceStyle style) {
    // start and end are unit points in the frame: (0, 0) is its top-left corner and (1, 1) its
    // bottom-right.
    cairo_pattern_t* pattern = cairo_pattern_create_linear(
        frame.x() + node.start.x * frame.width(), frame.y() + node.start.y * frame.height(),
        frame.x() + node.end.x * frame.width(), frame.y() + node.end.y * frame.height());
    for (const auto& stop : node.gradient.stops) {
        const graphics::Rgba rgba = stop.color.resolved(style);
        cairo_pattern_add_color_stop_rgba(pattern, stop.location, rgba.red, rgba.green, rgba.blue,
                                          rgba.alpha);
    }
    cairo_save(cr);
    cairo_rectangle(cr, frame.x(), frame.y(), frame.width(), frame.height());
    cairo_set_source(cr, pattern);
    cairo_fill(cr);
    cairo_restore(cr);
    // The pattern can be released here because cairo_set_source took its own reference, and
    // cairo_restore has already dropped it.
    cairo_pattern_destroy(pattern);
}

void draw(cairo_t* cr, const PlacedView& placed, const DrawState& state);

void drawChildren(cairo_t* cr, const PlacedView& placed, const DrawState& state) {
    for (const auto& child : placed.children) {
        draw(cr, child, state);
    }
}

/// Draws the content blurred by `radius` points: drawn into pixels of its own (with a margin
/// for the spread), blurred, and laid back.
void drawBlurred(cairo_t* cr, const PlacedView& placed, double radius, const DrawState& state) {
    const Rect& frame = placed.frame;
    // The margin is twice the radius on each side, so the blur's spread is not cut off at the
    // frame's edge.
    const double margin = std::ceil(radius * 2);
    // A blur keeps no detail finer than its radius: drawn at a scale where the radius is a few
    // pixels, it looks the same and costs a fraction.
    const double scale = std::min(state.scale, kBlurPixelsPerRadius / std::max(radius, 1e-3));
    // Example: radius 10 at device scale 3 gives scale min(3, 0.4) = 0.4, so a 100×100 frame with
    // a 20-point margin becomes a 56×56 pixel surface. A radius of 0 gives no margin and keeps the
    // device scale.
    const int width = static_cast<int>(std::ceil((frame.width() + 2 * margin) * scale));
    const int height = static_cast<int>(std::ceil((frame.height() + 2 * margin) * scale));
    if (width <= 0 || height <= 0) {
        return;
    }
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height),
                    cairo_surface_destroy);
    {
        // The inner context is scaled and shifted so the frame's origin, less the margin, lands at
        // the surface's origin. It is destroyed at the end of the block, which finishes drawing
        // before the blur reads the pixels.
        Context inner(cairo_create(surface.get()), cairo_destroy);
        cairo_scale(inner.get(), scale, scale);
        cairo_translate(inner.get(), margin - frame.x(), margin - frame.y());
        drawChildren(inner.get(), placed, state);
    }
    // A blur radius reads as the standard deviation of the Gaussian, in points.
    graphics::blurImageSurface(surface.get(), radius * scale);
    cairo_save(cr);
    // The blurred pixels are laid back over the frame, less the margin, and scaled up by the
    // inverse of the offscreen scale.
    cairo_translate(cr, frame.x() - margin, frame.y() - margin);
    cairo_scale(cr, 1 / scale, 1 / scale);
    cairo_set_source_surface(cr, surface.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

void draw(cairo_t* cr, const PlacedView& placed, const DrawState& state) {
    const ViewNode& node = *placed.node;
    const Rect& frame = placed.frame;
    switch (node.kind) {
        case Kind::text: {
            if (node.text.empty()) {
                return;
            }
            // Text is set for the frame's width, the same width that layout measured against, so
            // it wraps the same way here.
            const TextSetting setting = textSetting(node.text, placed.environment, frame.width());
            graphics::TextLayoutOptions options = setting.options;
            // The drawing style overrides whatever style the text setting carries.
            options.style = state.style;
            graphics::TextLayout::draw(cr, setting.string, options, frame, true);
            return;
        }
        case Kind::image:
            drawImage(cr, node, frame);
            return;
        case Kind::symbol:
            drawSymbol(cr, placed, state.style);
            return;
        case Kind::color:
            cairo_save(cr);
            // A colour node must carry a colour, since it is dereferenced unchecked.
            setColor(cr, *node.color, state.style);
            cairo_rectangle(cr, frame.x(), frame.y(), frame.width(), frame.height());
            cairo_fill(cr);
            cairo_restore(cr);
            return;
        case Kind::gradient:
            drawGradient(cr, node, frame, state.style);
            return;
        case Kind::clip:
            cairo_save(cr);
            // The clip's amount is used as the corner radius.
            addContinuousRoundedRect(cr, frame, node.amount);
            cairo_clip(cr);
            drawChildren(cr, placed, state);
            cairo_restore(cr);
            return;
        case Kind::opacity:
            // The children are drawn into a group first, so overlapping children fade as one layer
            // rather than each on its own.
            cairo_push_group(cr);
            drawChildren(cr, placed, state);
            cairo_pop_group_to_source(cr);
            // The opacity is clamped to the range 0 to 1.
            cairo_paint_with_alpha(cr, std::clamp(node.amount, 0.0, 1.0));
            return;
        case Kind::blur:
            drawBlurred(cr, placed, node.amount, state);
            return;
        case Kind::mask: {
            // The content and the mask are each rendered into their own group. cairo_mask then
            // paints the content through the mask's alpha. Both patterns are destroyed once they
            // have been used.
            cairo_push_group(cr);
            draw(cr, placed.children[0], state);
            cairo_pattern_t* content = cairo_pop_group(cr);
            cairo_push_group(cr);
            draw(cr, placed.children[1], state);
            cairo_pattern_t* mask = cairo_pop_group(cr);
            cairo_save(cr);
            cairo_set_source(cr, content);
            cairo_mask(cr, mask);
            cairo_restore(cr);
            cairo_pattern_destroy(mask);
            cairo_pattern_destroy(content);
            return;
        }
        case Kind::background:
            // The background is the second child, drawn first.
            draw(cr, placed.children[1], state);
            draw(cr, placed.children[0], state);
            return;
        default:
            // Stacks, overlays and other wrappers draw their children in order; an overlay's
            // second child lands on top.
            drawChildren(cr, placed, state);
            return;
    }
}

// Gives the "type" name written to the dump. Kind values outside the listed cases are named
// "view".
const char* kindName(Kind kind) {
    switch (kind) {
        case Kind::vstack:
            return "VStack";
        case Kind::hstack:
            return "HStack";
        case Kind::zstack:
            return "ZStack";
        case Kind::spacer:
            return "Spacer";
        case Kind::text:
            return "Text";
        case Kind::image:
            return "Image";
        case Kind::symbol:
            return "Symbol";
        case Kind::color:
            return "Color";
        case Kind::gradient:
            return "LinearGradient";
        case Kind::padding:
            return "padding";
        case Kind::frame:
            return "frame";
        case Kind::background:
            return "background";
        case Kind::overlay:
            return "overlay";
        case Kind::clip:
            return "clipShape";
        case Kind::opacity:
            return "opacity";
        case Kind::blur:
            return "blur";
        case Kind::mask:
            return "mask";
        case Kind::environment:
            return "environment";
        case Kind::ignoresSafeArea:
            return "ignoresSafeArea";
        case Kind::identified:
            return "id";
        case Kind::link:
            return "widgetURL";
    }
    return "view";
}

nlohmann::json colorJson(const graphics::Color& color, graphics::UserInterfaceStyle style) {
    // The colour is written as resolved for the style, along with its name when it has one.
    const graphics::Rgba rgba = color.resolved(style);
    nlohmann::json json{{"rgba", {rgba.red, rgba.green, rgba.blue, rgba.alpha}}};
    if (color.name()) {
        json["name"] = *color.name();
    }
    return json;
}

const char* contentModeName(ContentMode mode) {
    switch (mode) {
        case ContentMode::stretch:
            return "stretch";
        case ContentMode::fit:
            return "fit";
        case ContentMode::fill:
            return "fill";
    }
    // Kind values outside the listed cases are named "stretch".
    return "stretch";
}

}  // namespace

void drawPlacedView(cairo_t* cr, const PlacedView& placed, double scale,
                    graphics::UserInterfaceStyle style) {
    // Public entry point: wraps the device scale and style into the state carried through the
    // recursion.
    draw(cr, placed, DrawState{scale, style});
}

nlohmann::json dumpPlacedView(const PlacedView& placed, graphics::UserInterfaceStyle style) {
    const ViewNode& node = *placed.node;
    // Each entry has a type and its frame as [x, y, width, height] in points. Fields specific to a
    // kind follow, and children are written recursively. The children key is left out for leaves.
    nlohmann::json json{
        {"type", kindName(node.kind)},
        {"frame",
         {placed.frame.x(), placed.frame.y(), placed.frame.width(), placed.frame.height()}}};
    const ViewEnvironment& environment = placed.environment;
    switch (node.kind) {
        case Kind::text:
        case Kind::symbol: {
            json[node.kind == Kind::text ? "text" : "name"] = node.text;
            const graphics::Font font = environment.resolvedFont();
            // The name is "system" when no font name is set. The family comes from the resolved
            // font, so it reflects the fallback used when a named lookup fails.
            json["font"] = {{"name", environment.font.name ? *environment.font.name : "system"},
                            {"family", font.familyName()},
                            {"size", environment.font.size},
                            {"weight", graphics::fontWeightName(environment.font.weight)}};
            json["color"] = colorJson(environment.foregroundColor, style);
            // Optional settings are written only when they differ from the defaults.
            if (environment.lineLimit > 0) {
                json["lineLimit"] = environment.lineLimit;
            }
            if (environment.tightening) {
                json["allowsTightening"] = true;
            }
            if (environment.monospacedDigits) {
                json["monospacedDigit"] = true;
            }
            break;
        }
        case Kind::image:
            json["name"] = node.text;
            json["loaded"] = node.image.has_value();
            json["resizable"] = node.resizable;
            json["contentMode"] = contentModeName(node.contentMode);
            break;
        case Kind::color:
            json["color"] = colorJson(*node.color, style);
            break;
        case Kind::gradient: {
            nlohmann::json stops = nlohmann::json::array();
            for (const auto& stop : node.gradient.stops) {
                stops.push_back(
                    {{"color", colorJson(stop.color, style)}, {"location", stop.location}});
            }
            json["stops"] = stops;
            json["start"] = {node.start.x, node.start.y};
            json["end"] = {node.end.x, node.end.y};
            break;
        }
        case Kind::vstack:
        case Kind::hstack:
            if (node.spacing) {
                json["spacing"] = *node.spacing;
            }
            break;
        case Kind::padding:
            // The insets are written in the order top, leading, bottom, trailing.
            json["insets"] = {node.insets.top, node.insets.leading, node.insets.bottom,
                              node.insets.trailing};
            break;
        case Kind::clip:
            json["cornerRadius"] = node.amount;
            json["style"] = "continuous";
            break;
        case Kind::opacity:
            json["opacity"] = node.amount;
            break;
        case Kind::blur:
            json["radius"] = node.amount;
            break;
        case Kind::identified:
            json["id"] = node.text;
            break;
        case Kind::link:
            json["url"] = node.text;
            break;
        default:
            break;
    }
    if (!placed.children.empty()) {
        nlohmann::json children = nlohmann::json::array();
        for (const auto& child : placed.children) {
            children.push_back(dumpPlacedView(child, style));
        }
        json["children"] = std::move(children);
    }
    return json;
}

std::optional<std::string> widgetURLOf(const PlacedView& placed) {
    // The search goes depth-first in child order. The first link found wins, so an outer link is
    // chosen over one nested inside it.
    if (placed.node->kind == Kind::link) {
        return placed.node->text;
    }
    for (const auto& child : placed.children) {
        if (auto url = widgetURLOf(child)) {
            return url;
        }
    }
    return std::nullopt;
}

std::optional<ViewRendering> renderView(const View& view, graphics::Size size, double scale,
                                        graphics::UserInterfaceStyle style) {
    // The layout is computed once and shared by drawing, the dump and the URL search.
    const PlacedView placed = layOut(view, size);
    auto image =
        graphics::ImageContext::render(size, true, scale, [&](graphics::GraphicsContext& context) {
            context.setStyle(style);
            drawPlacedView(context.cairo(), placed, scale, style);
        });
    // When no image can be rendered, nothing is returned, not even the dump.
    if (!image) {
        return std::nullopt;
    }
    return ViewRendering{*image, dumpPlacedView(placed, style), widgetURLOf(placed)};
}

}  // namespace platform::widgetkit
