/*
 * Implements GraphicsContext on a cairo context. The transform, current path, line settings and
 * rectangle and path clips live in cairo's own state. Fill and stroke colours, alpha, blend mode,
 * the alpha mask and shadow settings live in a stack of State objects, and saveGState and
 * restoreGState push and pop both stacks together so they stay in step. Fills, strokes, images,
 * gradients and text are all drawn through paint, which applies the blend mode, alpha and mask.
 * Colours are resolved against the stored interface style only when they are applied.
 */
#include "platform/graphics/graphics_context.hpp"

#include <cmath>
#include <numbers>

namespace platform::graphics {

// One saved level of the settings that cairo does not keep. saveGState copies it whole, so a mask
// surface is shared between levels until one level replaces it.
struct GraphicsContext::State {
    Color fill = Color::black();
    Color stroke = Color::black();
    double alpha = 1.0;
    BlendMode blend = BlendMode::normal;
    // The mask is in device pixels of the target surface, so paint applies it with an identity
    // matrix.
    std::shared_ptr<cairo_surface_t> mask;  // A8, device pixels
    Size shadowOffset;
    double shadowBlur = 0;
    std::optional<Color> shadowColor;
};

namespace {

// Maps each blend mode to the cairo operator with the same compositing; an unmatched value falls
// back to OVER.
cairo_operator_t cairoOperator(BlendMode mode) {
    switch (mode) {
        case BlendMode::normal:
            return CAIRO_OPERATOR_OVER;
        case BlendMode::multiply:
            return CAIRO_OPERATOR_MULTIPLY;
        case BlendMode::screen:
            return CAIRO_OPERATOR_SCREEN;
        case BlendMode::overlay:
            return CAIRO_OPERATOR_OVERLAY;
        case BlendMode::darken:
            return CAIRO_OPERATOR_DARKEN;
        case BlendMode::lighten:
            return CAIRO_OPERATOR_LIGHTEN;
        case BlendMode::colorDodge:
            return CAIRO_OPERATOR_COLOR_DODGE;
        case BlendMode::colorBurn:
            return CAIRO_OPERATOR_COLOR_BURN;
        case BlendMode::softLight:
            return CAIRO_OPERATOR_SOFT_LIGHT;
        case BlendMode::hardLight:
            return CAIRO_OPERATOR_HARD_LIGHT;
        case BlendMode::difference:
            return CAIRO_OPERATOR_DIFFERENCE;
        case BlendMode::exclusion:
            return CAIRO_OPERATOR_EXCLUSION;
        case BlendMode::hue:
            return CAIRO_OPERATOR_HSL_HUE;
        case BlendMode::saturation:
            return CAIRO_OPERATOR_HSL_SATURATION;
        case BlendMode::color:
            return CAIRO_OPERATOR_HSL_COLOR;
        case BlendMode::luminosity:
            return CAIRO_OPERATOR_HSL_LUMINOSITY;
        case BlendMode::clear:
            return CAIRO_OPERATOR_CLEAR;
        case BlendMode::copy:
            return CAIRO_OPERATOR_SOURCE;
        case BlendMode::sourceIn:
            return CAIRO_OPERATOR_IN;
        case BlendMode::sourceOut:
            return CAIRO_OPERATOR_OUT;
        case BlendMode::sourceAtop:
            return CAIRO_OPERATOR_ATOP;
        case BlendMode::destinationOver:
            return CAIRO_OPERATOR_DEST_OVER;
        case BlendMode::destinationIn:
            return CAIRO_OPERATOR_DEST_IN;
        case BlendMode::destinationOut:
            return CAIRO_OPERATOR_DEST_OUT;
        case BlendMode::destinationAtop:
            return CAIRO_OPERATOR_DEST_ATOP;
        case BlendMode::xorMode:
            return CAIRO_OPERATOR_XOR;
    }
    return CAIRO_OPERATOR_OVER;
}

/// Sets up the transform that maps the image's pixels onto `rect`, upright or with its
/// first row at the bottom.
void placeImage(cairo_t* cr, const Image& image, const Rect& rect, bool flipped) {
    // Scaling by rect size over pixel size maps each image pixel onto its share of rect; for
    // example, a 200-pixel-wide image in a 100-wide rect scales x by 0.5.
    const double pw = image.pixelWidth();
    const double ph = image.pixelHeight();
    if (flipped) {
        // The flipped form starts at maxY and scales y negatively, so image row 0 lands at the
        // bottom edge; for example, rect y 10 with height 50 puts row 0 at y 60.
        cairo_translate(cr, rect.x(), rect.maxY());
        cairo_scale(cr, rect.width() / pw, -rect.height() / ph);
    } else {
        cairo_translate(cr, rect.x(), rect.y());
        cairo_scale(cr, rect.width() / pw, rect.height() / ph);
    }
    cairo_set_source_surface(cr, image.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // PAD repeats the edge pixels instead of transparency, so filtering does not fade the image's
    // border.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    // The rectangle is in image pixel units under the new transform and is added to the current
    // path for the caller to fill or clip.
    cairo_rectangle(cr, 0, 0, pw, ph);
}

void addStops(cairo_pattern_t* pattern, const Gradient& gradient, UserInterfaceStyle style) {
    for (const auto& stop : gradient.stops) {
        // Named colours are resolved with the context's style at the time the gradient is drawn.
        const Rgba c = stop.color.resolved(style);
        cairo_pattern_add_color_stop_rgba(pattern, stop.location, c.red, c.green, c.blue, c.alpha);
    }
}

}  // namespace

// Takes its own reference on cr, which the destructor releases, and starts with one base State
// that restoreGState never pops.
GraphicsContext::GraphicsContext(cairo_t* cr, UserInterfaceStyle style)
    : cr_(cairo_reference(cr)), style_(style) {
    states_.push_back(std::make_unique<State>());
}

GraphicsContext::~GraphicsContext() {
    cairo_destroy(cr_);
}

GraphicsContext::State& GraphicsContext::state() {
    return *states_.back();
}

const GraphicsContext::State& GraphicsContext::state() const {
    return *states_.back();
}

void GraphicsContext::saveGState() {
    cairo_save(cr_);
    // The new level starts as a copy of the current one, so changes made after a save are undone
    // by the matching restore.
    states_.push_back(std::make_unique<State>(state()));
}

void GraphicsContext::restoreGState() {
    // An unbalanced restore is ignored rather than popping the base State or calling cairo_restore
    // without a matching save.
    if (states_.size() > 1) {
        states_.pop_back();
        cairo_restore(cr_);
    }
}

void GraphicsContext::translate(double tx, double ty) {
    cairo_translate(cr_, tx, ty);
}

void GraphicsContext::scale(double sx, double sy) {
    cairo_scale(cr_, sx, sy);
}

void GraphicsContext::rotate(double radians) {
    cairo_rotate(cr_, radians);
}

void GraphicsContext::setFillColor(const Color& color) {
    state().fill = color;
}

void GraphicsContext::setStrokeColor(const Color& color) {
    state().stroke = color;
}

void GraphicsContext::setLineWidth(double width) {
    cairo_set_line_width(cr_, width);
}

void GraphicsContext::setLineCap(LineCap cap) {
    cairo_set_line_cap(cr_, cap == LineCap::round    ? CAIRO_LINE_CAP_ROUND
                            : cap == LineCap::square ? CAIRO_LINE_CAP_SQUARE
                                                     : CAIRO_LINE_CAP_BUTT);
}

void GraphicsContext::setLineJoin(LineJoin join) {
    cairo_set_line_join(cr_, join == LineJoin::round   ? CAIRO_LINE_JOIN_ROUND
                             : join == LineJoin::bevel ? CAIRO_LINE_JOIN_BEVEL
                                                       : CAIRO_LINE_JOIN_MITER);
}

void GraphicsContext::setLineDash(std::vector<double> dashes, double phase) {
    // An empty vector turns dashing off in cairo.
    cairo_set_dash(cr_, dashes.data(), static_cast<int>(dashes.size()), phase);
}

void GraphicsContext::setAlpha(double alpha) {
    // Clamped, so 1.5 is stored as 1 and paint takes its fast path.
    state().alpha = std::clamp(alpha, 0.0, 1.0);
}

void GraphicsContext::setBlendMode(BlendMode mode) {
    state().blend = mode;
}

void GraphicsContext::setShadow(Size offset, double blur, std::optional<Color> color) {
    state().shadowOffset = offset;
    state().shadowBlur = blur;
    state().shadowColor = std::move(color);
}

void GraphicsContext::beginPath() {
    cairo_new_path(cr_);
}

void GraphicsContext::moveTo(Point p) {
    cairo_move_to(cr_, p.x, p.y);
}

void GraphicsContext::addLineTo(Point p) {
    cairo_line_to(cr_, p.x, p.y);
}

void GraphicsContext::addCurveTo(Point c1, Point c2, Point end) {
    cairo_curve_to(cr_, c1.x, c1.y, c2.x, c2.y, end.x, end.y);
}

void GraphicsContext::addArc(Point center, double radius, double startAngle, double endAngle,
                             bool clockwise) {
    // With y downwards, angles grow clockwise on screen, as cairo_arc draws.
    if (clockwise) {
        cairo_arc(cr_, center.x, center.y, radius, startAngle, endAngle);
    } else {
        cairo_arc_negative(cr_, center.x, center.y, radius, startAngle, endAngle);
    }
}

void GraphicsContext::addRect(const Rect& rect) {
    cairo_rectangle(cr_, rect.x(), rect.y(), rect.width(), rect.height());
}

void GraphicsContext::addEllipse(const Rect& rect) {
    // A zero scale would leave cairo with a non-invertible matrix, so empty rectangles add
    // nothing.
    if (rect.width() <= 0 || rect.height() <= 0) {
        return;
    }
    // cairo stores the path in device space, so restoring keeps the ellipse but drops the scale,
    // and line width and later drawing are unaffected.
    cairo_save(cr_);
    cairo_translate(cr_, rect.midX(), rect.midY());
    cairo_scale(cr_, rect.width() / 2, rect.height() / 2);
    // A new sub-path keeps the ellipse from being joined to the end of a path already being built.
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_close_path(cr_);
    cairo_restore(cr_);
}

void GraphicsContext::addRoundedRect(const Rect& rect, double cornerRadius) {
    // The radius is capped at half the shorter side; for example, a 100 by 40 rect with radius 30
    // uses 20, which gives fully round ends.
    const double r = std::min({cornerRadius, rect.width() / 2, rect.height() / 2});
    if (r <= 0) {
        addRect(rect);
        return;
    }
    const double pi = std::numbers::pi;
    cairo_new_sub_path(cr_);
    // The four corner arcs run clockwise from the top right, and cairo joins each arc to the
    // previous one with a straight line that forms a side.
    cairo_arc(cr_, rect.maxX() - r, rect.minY() + r, r, -pi / 2, 0);
    cairo_arc(cr_, rect.maxX() - r, rect.maxY() - r, r, 0, pi / 2);
    cairo_arc(cr_, rect.minX() + r, rect.maxY() - r, r, pi / 2, pi);
    cairo_arc(cr_, rect.minX() + r, rect.minY() + r, r, pi, 3 * pi / 2);
    cairo_close_path(cr_);
}

void GraphicsContext::closePath() {
    cairo_close_path(cr_);
}

void GraphicsContext::applyColor(const Color& color) {
    const Rgba c = color.resolved(style_);
    cairo_set_source_rgba(cr_, c.red, c.green, c.blue, c.alpha);
}

template <class Draw>
void GraphicsContext::paint(Draw&& draw) {
    const State& s = state();
    const cairo_operator_t op = cairoOperator(s.blend);
    // Without a mask and at full alpha, no group is needed. The operator is set only around draw
    // and then reset to OVER, so the blend mode lives only in State.
    if (!s.mask && s.alpha >= 1.0) {
        cairo_set_operator(cr_, op);
        draw();
        cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
        return;
    }
    // Draw into a group, then composite it through the alpha and the mask.
    cairo_push_group(cr_);
    // Inside the group, drawing composites normally; the blend operator applies only when the
    // group is composited onto the target.
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    draw();
    if (s.mask) {
        // With both a mask and an alpha, the drawing is first repainted at that alpha into a
        // second group, because cairo_mask_surface takes no separate alpha.
        if (s.alpha < 1.0) {
            cairo_pop_group_to_source(cr_);
            cairo_push_group(cr_);
            cairo_paint_with_alpha(cr_, s.alpha);
        }
        cairo_pop_group_to_source(cr_);
        cairo_set_operator(cr_, op);
        cairo_save(cr_);
        // The mask is in device pixels, so it is applied under the identity matrix, inside save
        // and restore to keep the user transform.
        cairo_identity_matrix(cr_);
        cairo_mask_surface(cr_, s.mask.get(), 0, 0);
        cairo_restore(cr_);
    } else {
        cairo_pop_group_to_source(cr_);
        cairo_set_operator(cr_, op);
        cairo_paint_with_alpha(cr_, s.alpha);
    }
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
}

void GraphicsContext::fillPath(bool evenOdd) {
    // The fill rule stays set in cairo after the fill; clip sets its own rule again.
    cairo_set_fill_rule(cr_, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    paint([&] {
        applyColor(state().fill);
        cairo_fill(cr_);
    });
    cairo_new_path(cr_);
}

void GraphicsContext::strokePath() {
    paint([&] {
        applyColor(state().stroke);
        cairo_stroke(cr_);
    });
    cairo_new_path(cr_);
}

void GraphicsContext::clip(bool evenOdd) {
    cairo_set_fill_rule(cr_, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr_);
}

void GraphicsContext::clipToRect(const Rect& rect) {
    cairo_new_path(cr_);
    addRect(rect);
    cairo_clip(cr_);
}

void GraphicsContext::clipToMask(const Rect& rect, const Image& mask) {
    clipToRect(rect);
    // The mask matches the target's pixel size. On a non-image target, both sizes are 0 and only
    // the rectangle clip applies.
    const int width = targetPixelWidth();
    const int height = targetPixelHeight();
    if (mask.isEmpty() || width <= 0 || height <= 0) {
        return;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_t* mcr = cairo_create(surface);
    cairo_matrix_t matrix;
    cairo_get_matrix(cr_, &matrix);
    // Copying the user transform makes the image land on the same device pixels that rect covers
    // in cr_.
    cairo_set_matrix(mcr, &matrix);
    placeImage(mcr, mask, rect, /*flipped=*/true);
    // Clipping to the placed image's rectangle keeps the mask at zero everywhere outside it.
    cairo_clip(mcr);
    // Painting the image through the previous mask multiplies the two alphas, so the new mask is
    // their intersection; for example, 0.5 and 0.5 give 0.25.
    if (state().mask) {
        // Intersect with the mask already in force.
        cairo_identity_matrix(mcr);
        cairo_mask_surface(mcr, state().mask.get(), 0, 0);
    } else {
        cairo_paint(mcr);
    }
    cairo_destroy(mcr);
    cairo_surface_flush(surface);
    // The current State owns the surface, and restoreGState drops it along with that level.
    state().mask = std::shared_ptr<cairo_surface_t>(surface, cairo_surface_destroy);
}

void GraphicsContext::fillRect(const Rect& rect) {
    // Each shape helper starts a new path, discarding any path the caller was building.
    cairo_new_path(cr_);
    addRect(rect);
    fillPath();
}

void GraphicsContext::strokeRect(const Rect& rect) {
    cairo_new_path(cr_);
    addRect(rect);
    strokePath();
}

void GraphicsContext::fillEllipse(const Rect& rect) {
    cairo_new_path(cr_);
    addEllipse(rect);
    fillPath();
}

void GraphicsContext::strokeEllipse(const Rect& rect) {
    cairo_new_path(cr_);
    addEllipse(rect);
    strokePath();
}

void GraphicsContext::clearRect(const Rect& rect) {
    // Save and restore confine the CLEAR operator and the new path to this call. It bypasses
    // paint, so alpha and mask do not apply.
    cairo_save(cr_);
    cairo_new_path(cr_);
    addRect(rect);
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr_);
    cairo_restore(cr_);
}

void GraphicsContext::drawImage(const Image& image, const Rect& rect) {
    drawPlacedImage(image, rect, false);
}

void GraphicsContext::drawPlacedImage(const Image& image, const Rect& rect, bool flipped) {
    if (image.isEmpty() || rect.isEmpty()) {
        return;
    }
    paint([&] {
        cairo_save(cr_);
        cairo_new_path(cr_);
        placeImage(cr_, image, rect, flipped);
        cairo_fill(cr_);
        cairo_restore(cr_);
    });
}

void GraphicsContext::drawImage(const Image& image, const Rect& rect, BlendMode mode,
                                double alpha) {
    saveGState();
    setBlendMode(mode);
    // The extra alpha multiplies the current one; for example, 0.5 with 0.4 draws at 0.2. The
    // restore undoes both changes.
    setAlpha(state().alpha * alpha);
    drawImage(image, rect);
    restoreGState();
}

void GraphicsContext::drawImageTinted(const Image& image, const Rect& rect, const Color& color) {
    if (image.isEmpty() || rect.isEmpty()) {
        return;
    }
    saveGState();
    // clipToMask lays the first row at the bottom: flip about the rectangle to stay upright.
    translate(0, rect.minY() + rect.maxY());
    // This maps y to minY + maxY − y, which sends rect onto itself; for rect y 10 to 60, y 10 maps
    // to 60.
    scale(1, -1);
    // The mask and the fill together paint the colour through the image's alpha, only inside rect.
    clipToMask(rect, image);
    setFillColor(color);
    fillRect(rect);
    restoreGState();
}

void GraphicsContext::drawImageFlipped(const Image& image, const Rect& rect) {
    drawPlacedImage(image, rect, true);
}

void GraphicsContext::drawLinearGradient(const Gradient& gradient, Point start, Point end,
                                         unsigned options) {
    paintGradient(cairo_pattern_create_linear(start.x, start.y, end.x, end.y), gradient, options);
}

void GraphicsContext::drawRadialGradient(const Gradient& gradient, Point startCenter,
                                         double startRadius, Point endCenter, double endRadius,
                                         unsigned options) {
    paintGradient(cairo_pattern_create_radial(startCenter.x, startCenter.y, startRadius,
                                              endCenter.x, endCenter.y, endRadius),
                  gradient, options);
}

void GraphicsContext::paintGradient(cairo_pattern_t* pattern, const Gradient& gradient,
                                    unsigned options) {
    // The pattern is released on every path out of this method.
    const std::unique_ptr<cairo_pattern_t, decltype(&cairo_pattern_destroy)> owned(
        pattern, cairo_pattern_destroy);
    addStops(pattern, gradient, style_);
    cairo_pattern_set_extend(pattern,
                             options != gradientDrawsNone ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    paint([&] {
        cairo_set_source(cr_, pattern);
        // cairo_paint covers the whole clip, so callers clip first to limit the gradient to a
        // shape.
        cairo_paint(cr_);
    });
}

void GraphicsContext::drawText(const AttributedString& text, const Rect& rect,
                               const TextLayoutOptions& options, bool centreVertically) {
    TextLayoutOptions o = options;
    // The context's style overrides the style in the caller's options.
    o.style = style_;
    paint([&] { TextLayout::draw(cr_, text, o, rect, centreVertically); });
}

void GraphicsContext::drawText(const std::string& text, const Rect& rect, const Font& font,
                               const Color& color, TextAlignment alignment) {
    TextLayoutOptions o;
    o.font = font;
    o.color = color;
    o.alignment = alignment;
    o.numberOfLines = 0;
    o.lineBreakMode = LineBreakMode::byWordWrapping;
    drawText(AttributedString(text), rect, o, false);
}

int GraphicsContext::targetPixelWidth() const {
    cairo_surface_t* target = cairo_get_target(cr_);
    // Only image surfaces report a pixel size here; every other surface type gives 0.
    return cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE
               ? cairo_image_surface_get_width(target)
               : 0;
}

int GraphicsContext::targetPixelHeight() const {
    cairo_surface_t* target = cairo_get_target(cr_);
    return cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE
               ? cairo_image_surface_get_height(target)
               : 0;
}

}  // namespace platform::graphics
