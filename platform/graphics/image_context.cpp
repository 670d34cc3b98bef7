/*
 * Creates offscreen Cairo bitmaps to draw into, in points scaled to pixels, and turns them into
 * Images. Each ImageContext, valid or not, pushes itself on a per-thread stack when built and
 * removes itself when destroyed, so current() finds the innermost live one. When no bitmap can be
 * made, a 1x1 scratch surface takes its place, so drawing stays harmless without checking
 * isValid(). image() copies the pixels, imageOfBitmap() shares them, and render() wraps a whole
 * context lifetime around one drawing callback.
 */
#include "platform/graphics/image_context.hpp"

#include <cmath>
#include <vector>

#include "platform/graphics/screen.hpp"
#include "platform/graphics/trait_collection.hpp"

namespace platform::graphics {
namespace {

// A pixel side above this is refused, which leaves the context invalid.
constexpr double kMaxPixelsPerSide = 16384;

std::vector<ImageContext*>& contextStack() {
    // Being thread_local, contexts on different threads never see each other.
    thread_local std::vector<ImageContext*> stack;
    return stack;
}

/// A 1x1 scratch surface keeps drawing calls harmless on an invalid context.
std::unique_ptr<GraphicsContext> scratchContext() {
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    auto context = std::make_unique<GraphicsContext>(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    return context;
}

}  // namespace

ImageContext::ImageContext(Size size, bool opaque, double scale)
    : size_(size), scale_(scale > 0 ? scale : Screen::main().scale) {
    // Pixels round up so the bitmap covers the whole point size; for example, 10.2 by 5 points at
    // scale 2 gives 21 by 10 pixels.
    const double pw = std::ceil(size.width * scale_);
    const double ph = std::ceil(size.height * scale_);
    // A side under one pixel or over the limit leaves surface_ null; NaN fails every comparison
    // and does the same.
    if (pw >= 1 && ph >= 1 && pw <= kMaxPixelsPerSide && ph <= kMaxPixelsPerSide) {
        surface_ = cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32,
                                              static_cast<int>(pw), static_cast<int>(ph));
        if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface_);
            surface_ = nullptr;
        }
    }
    if (surface_ == nullptr) {
        context_ = scratchContext();
    } else {
        cairo_t* cr = cairo_create(surface_);
        if (opaque) {
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_paint(cr);
        }
        // The scale is applied after the paint, so from here on user coordinates are in points.
        cairo_scale(cr, scale_, scale_);
        context_ =
            std::make_unique<GraphicsContext>(cr, TraitCollection::current().userInterfaceStyle);
        cairo_destroy(cr);
    }
    // The context is pushed even when invalid, so current() then returns the scratch context.
    contextStack().push_back(this);
}

ImageContext::ImageContext(cairo_surface_t* surface, double scale, bool clear)
    : size_{}, scale_(scale > 0 ? scale : Screen::main().scale) {
    if (surface == nullptr || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
        context_ = scratchContext();
    } else {
        // The context takes its own reference, dropped in the destructor, while the caller keeps
        // theirs.
        surface_ = cairo_surface_reference(surface);
        // For example, 200 by 100 pixels at scale 2 is 100 by 50 points.
        size_ = {cairo_image_surface_get_width(surface) / scale_,
                 cairo_image_surface_get_height(surface) / scale_};
        cairo_t* cr = cairo_create(surface_);
        if (clear) {
            // CLEAR makes every pixel transparent, and OVER is restored so later drawing blends
            // normally.
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
            cairo_paint(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        }
        cairo_scale(cr, scale_, scale_);
        context_ =
            std::make_unique<GraphicsContext>(cr, TraitCollection::current().userInterfaceStyle);
        cairo_destroy(cr);
    }
    contextStack().push_back(this);
}

ImageContext::~ImageContext() {
    auto& stack = contextStack();
    // Erasing rather than popping keeps the stack right when contexts are destroyed out of nesting
    // order.
    std::erase(stack, this);
    context_.reset();
    if (surface_ != nullptr) {
        cairo_surface_destroy(surface_);
    }
}

std::optional<Image> ImageContext::image() const {
    if (surface_ == nullptr) {
        return std::nullopt;
    }
    cairo_surface_flush(surface_);
    const int w = cairo_image_surface_get_width(surface_);
    const int h = cairo_image_surface_get_height(surface_);
    // The pixels go with SOURCE into a fresh ARGB32 surface, so later drawing here leaves the
    // image unchanged; an RGB24 bitmap comes out with opaque alpha.
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(copy);
    cairo_set_source_surface(cr, surface_, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    return Image::fromSurface(copy, scale_);
}

std::optional<Image> ImageContext::imageOfBitmap() const {
    if (surface_ == nullptr) {
        return std::nullopt;
    }
    cairo_surface_flush(surface_);
    // This adds a reference for fromSurface to take over, so drawing afterwards would change the
    // returned image.
    return Image::fromSurface(cairo_surface_reference(surface_), scale_);
}

GraphicsContext* ImageContext::current() {
    auto& stack = contextStack();
    return stack.empty() ? nullptr : &stack.back()->context();
}

std::optional<Image> ImageContext::render(Size size, bool opaque, double scale,
                                          const std::function<void(GraphicsContext&)>& draw) {
    ImageContext context(size, opaque, scale);
    // draw is never called for an invalid context.
    if (!context.isValid()) {
        return std::nullopt;
    }
    draw(context.context());
    return context.image();
}

}  // namespace platform::graphics
