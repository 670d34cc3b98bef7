/*
 * Keeps one bitmap of a map's background at device resolution and pastes it into later frames.
 * devicePlacement accepts only a context whose matrix has no rotation or skew, one positive scale
 * on both axes and an origin on a whole pixel; compose and copy both give up for any other
 * context. compose redraws into the bitmap, making a new surface only when the pixel size changes,
 * stores the key only when the drawing reports itself complete, and pastes the result. copy pastes
 * only when the stored key equals the one asked for and the bitmap still has that size. clear
 * drops both.
 */
#include "platform/map/composed_background.hpp"

#include <cmath>

#include "platform/graphics/graphics_context.hpp"

namespace platform::map {

namespace {

/// Where a view lands on the device: its corner on a whole pixel and one scale across, so
/// that a bitmap of its pixels is copied without blending.
struct DevicePlacement {
    double x = 0;
    double y = 0;
    int width = 0;
    int height = 0;
    double scale = 1;
};

std::optional<DevicePlacement> devicePlacement(cairo_t* cr, graphics::Size size) {
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    // Writing !(xx > 0) also rejects a zero, negative (mirrored) or NaN scale.
    if (matrix.xy != 0 || matrix.yx != 0 || !(matrix.xx > 0) || matrix.xx != matrix.yy) {
        return std::nullopt;
    }
    const double x = std::round(matrix.x0);
    const double y = std::round(matrix.y0);
    constexpr double kWhole = 1e-6;
    // The tolerance absorbs floating-point noise: an x0 of 10.0000000001 counts as the whole pixel
    // 10.
    if (std::abs(x - matrix.x0) > kWhole || std::abs(y - matrix.y0) > kWhole) {
        return std::nullopt;
    }
    // Subtracting kWhole first keeps a 100-point side at scale 2, computed as 200.0000001, at 200
    // pixels instead of 201; 100.5 points at scale 2 give 201.
    const double width = std::ceil(size.width * matrix.xx - kWhole);
    const double height = std::ceil(size.height * matrix.yy - kWhole);
    constexpr double kLargest = 16384;
    // Written as a negation, this test also fails for NaN sizes. Each side is limited to 16384
    // pixels.
    if (!(width >= 1 && height >= 1 && width <= kLargest && height <= kLargest)) {
        return std::nullopt;
    }
    return DevicePlacement{x, y, static_cast<int>(width), static_cast<int>(height), matrix.xx};
}

/// Copies the bitmap to its place: over an opaque background the same pixels as a blend,
/// without the blend.
void paste(cairo_t* cr, cairo_surface_t* bitmap, const DevicePlacement& at, bool opaque) {
    cairo_save(cr);
    // With the identity matrix, at.x and at.y are device pixels and the bitmap maps one to one
    // onto them.
    cairo_identity_matrix(cr);
    cairo_set_operator(cr, opaque ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
    cairo_set_source_surface(cr, bitmap, at.x, at.y);
    cairo_rectangle(cr, at.x, at.y, at.width, at.height);
    cairo_fill(cr);
    cairo_restore(cr);
}

bool fits(cairo_surface_t* bitmap, const DevicePlacement& at) {
    return bitmap != nullptr && cairo_image_surface_get_width(bitmap) == at.width &&
           cairo_image_surface_get_height(bitmap) == at.height;
}

}  // namespace

bool ComposedBackground::copy(graphics::GraphicsContext& context, const Key& key) const {
    // key_ is set only after a complete compose, so a partly drawn bitmap never answers a copy.
    if (!key_ || !(*key_ == key)) {
        return false;
    }
    const auto placement = devicePlacement(context.cairo(), key.size);
    if (!placement || !fits(bitmap_.get(), *placement)) {
        return false;
    }
    paste(context.cairo(), bitmap_.get(), *placement, key.look.opaque);
    return true;
}

std::optional<bool> ComposedBackground::compose(graphics::GraphicsContext& context, const Key& key,
                                                const Drawing& draw) {
    // Resetting the key first means that no early return leaves a key claiming a bitmap that was
    // not redrawn.
    key_.reset();
    const auto placement = devicePlacement(context.cairo(), key.size);
    if (!placement) {
        bitmap_.reset();
        return std::nullopt;
    }
    if (!fits(bitmap_.get(), *placement)) {
        bitmap_.reset();
        cairo_surface_t* made =
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, placement->width, placement->height);
        // On failure the new surface is destroyed; bitmap_ was already reset, so it stays empty.
        if (cairo_surface_status(made) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(made);
            return std::nullopt;
        }
        bitmap_ = {made, cairo_surface_destroy};
    }
    cairo_t* cr = cairo_create(bitmap_.get());
    // Cleared: where the background lets the map's superview show through, nothing of an
    // earlier composition may remain.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    // Scaling the bitmap's context lets the drawing work in view points, as it would in the
    // caller's context.
    cairo_scale(cr, placement->scale, placement->scale);
    bool complete = false;
    {
        // The inner scope ends this context before cr is destroyed below.
        graphics::GraphicsContext drawing(cr, context.style());
        complete = draw(drawing);
    }
    cairo_destroy(cr);
    // Cairo requires a flush before the surface is used as a source for pasting.
    cairo_surface_flush(bitmap_.get());
    if (complete) {
        key_ = key;
    }
    // The bitmap is pasted even when incomplete, so this frame still shows what was drawn.
    paste(context.cairo(), bitmap_.get(), *placement, key.look.opaque);
    return complete;
}

void ComposedBackground::clear() {
    key_.reset();
    bitmap_.reset();
}

}  // namespace platform::map
