#include "platform/ui/renderer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/graphics/graphics_context.hpp"
#include "platform/graphics/image_context.hpp"

#include "platform/graphics/screen.hpp"

namespace platform::ui {

namespace {

/// Frames are drawn into bitmaps kept per thread and handed out as images without a copy,
/// so that a window's frames neither make nor copy a screen-sized bitmap each. A bitmap is
/// drawn into again only once no image of it is held (the pool's is its only reference), so
/// an image handed out never changes.
class FramePool {
  public:
    FramePool() = default;
    FramePool(const FramePool&) = delete;
    FramePool& operator=(const FramePool&) = delete;
    ~FramePool() {
        for (cairo_surface_t* surface : bitmaps_) {
            if (surface != nullptr) {
                cairo_surface_destroy(surface);
            }
        }
    }

    /// A bitmap of the size (referenced once more for the caller); `fresh` when it is new
    /// (so already transparent). Null when none can be made.
    cairo_surface_t* take(int width, int height, bool& fresh) {
        cairo_surface_t** spare = nullptr;
        for (cairo_surface_t*& surface : bitmaps_) {
            if (surface == nullptr) {
                spare = spare != nullptr ? spare : &surface;
                continue;
            }
            if (cairo_surface_get_reference_count(surface) != 1) {
                continue;  // an image of it is still held
            }
            if (cairo_image_surface_get_width(surface) == width &&
                cairo_image_surface_get_height(surface) == height) {
                fresh = false;
                return cairo_surface_reference(surface);
            }
            spare = spare != nullptr ? spare : &surface;
        }
        cairo_surface_t* made = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        if (cairo_surface_status(made) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(made);
            return nullptr;
        }
        fresh = true;
        if (spare == nullptr) {
            return made;  // every kept bitmap is held: this one is not kept
        }
        if (*spare != nullptr) {
            cairo_surface_destroy(*spare);
        }
        *spare = made;
        return cairo_surface_reference(made);
    }

  private:
    /// Two, so that a caller holding the last frame while drawing the next still reuses.
    std::array<cairo_surface_t*, 2> bitmaps_{};
};

constexpr double kMaxPixelsPerSide = 16384;

/// Room around a view's frame for what its drawing may spill (antialiased edges, a glyph
/// reaching out of its line), in points.
constexpr double kSpillMargin = 8;

graphics::Rect joined(const graphics::Rect& a, const graphics::Rect& b) {
    if (a.isEmpty()) {
        return b;
    }
    if (b.isEmpty()) {
        return a;
    }
    const double x0 = std::min(a.minX(), b.minX());
    const double y0 = std::min(a.minY(), b.minY());
    return {x0, y0, std::max(a.maxX(), b.maxX()) - x0, std::max(a.maxY(), b.maxY()) - y0};
}

std::optional<graphics::Rect> drawnExtent(const View& view);

/// Where a view and its subviews may draw, in the view's own space before its transform (its
/// frame's top left at the origin); none when a subview's transform makes it hard to say.
std::optional<graphics::Rect> extentInside(const View& view) {
    const graphics::Rect frame = view.frame();
    graphics::Rect extent{0, 0, frame.width(), frame.height()};
    if (!view.clipsToBounds() && !view.drawsOwnSubviews()) {
        const graphics::Rect bounds = view.bounds();
        for (const auto& sub : view.subviews()) {
            if (sub->isHidden()) {
                continue;
            }
            const auto inner = drawnExtent(*sub);
            if (!inner) {
                return std::nullopt;
            }
            extent = joined(extent, inner->offsetBy(-bounds.x(), -bounds.y()));
        }
    }
    return extent.insetBy(-kSpillMargin, -kSpillMargin);
}

/// Where a view and its subviews may draw, in its superview's bounds space; none when a
/// transform makes it hard to say.
std::optional<graphics::Rect> drawnExtent(const View& view) {
    if (!view.transform().isIdentity()) {
        return std::nullopt;
    }
    const auto inside = extentInside(view);
    return inside ? std::optional(inside->offsetBy(view.frame().x(), view.frame().y()))
                  : std::nullopt;
}

}  // namespace

std::optional<graphics::Image> Renderer::render(View& view, double scale) {
    view.layoutIfNeeded();
    const graphics::Rect b = view.bounds();
    const double pixelScale = scale > 0 ? scale : graphics::Screen::main().scale;
    const double width = std::ceil(b.size.width * pixelScale);
    const double height = std::ceil(b.size.height * pixelScale);
    if (!(width >= 1 && height >= 1 && width <= kMaxPixelsPerSide && height <= kMaxPixelsPerSide)) {
        return std::nullopt;
    }
    thread_local FramePool pool;
    bool fresh = false;
    cairo_surface_t* bitmap = pool.take(static_cast<int>(width), static_cast<int>(height), fresh);
    if (bitmap == nullptr) {
        return std::nullopt;
    }
    // A used bitmap is cleared unless the view paints all of it opaquely anyway.
    const bool covered = coversBitmap(view, width, height, pixelScale);
    std::optional<graphics::Image> image;
    {
        graphics::ImageContext context(bitmap, pixelScale, !fresh && !covered);
        cairo_surface_destroy(bitmap);  // the context holds it now
        if (!context.isValid()) {
            return std::nullopt;
        }
        drawView(context.context(), view, true);
        image = context.imageOfBitmap();
    }
    return image;
}

bool Renderer::coversBitmap(View& view, double width, double height, double scale) {
    const graphics::Rect b = view.bounds();
    return !view.isHidden() && view.alpha() >= 1 && view.transform().isIdentity() &&
           width == b.size.width * scale && height == b.size.height * scale &&
           view.drawsOpaqueBounds();
}

void Renderer::redraw(View& view, cairo_surface_t* bitmap, double scale,
                      const graphics::Rect& area) {
    view.layoutIfNeeded();
    graphics::ImageContext context(bitmap, scale, false);
    if (!context.isValid() || area.isEmpty()) {
        return;
    }
    cairo_t* cr = context.context().cairo();
    // The path is kept in device space, so the area is laid down there and clipped to.
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, area.x(), area.y(), area.width(), area.height());
    cairo_restore(cr);
    cairo_clip(cr);
    if (!coversBitmap(view, cairo_image_surface_get_width(bitmap),
                      cairo_image_surface_get_height(bitmap), scale)) {
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    drawView(context.context(), view, true);
}

bool Renderer::writePNG(View& view, const std::filesystem::path& path, double scale) {
    auto image = render(view, scale);
    return image && image->writePNG(path);
}

void Renderer::drawDetached(graphics::GraphicsContext& context, View& view) {
    view.layoutIfNeeded();
    drawView(context, view, true);
}

void Renderer::drawView(graphics::GraphicsContext& context, View& view, bool isRoot) {
    if (view.isHidden() || view.alpha() <= 0.0) {
        return;
    }
    cairo_t* cr = context.cairo();
    const graphics::Rect frame = view.frame();
    const graphics::Rect bounds = view.bounds();
    const Layer& layer = std::as_const(view).layer();
    const graphics::UserInterfaceStyle previousStyle = context.style();
    context.setStyle(view.traitCollection().userInterfaceStyle);

    context.saveGState();
    if (!isRoot) {
        context.translate(frame.x(), frame.y());
    }
    const graphics::AffineTransform& t = view.transform();
    if (!t.isIdentity()) {
        const double cx = frame.width() / 2;
        const double cy = frame.height() / 2;
        cairo_matrix_t m;
        cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
        context.translate(cx, cy);
        cairo_transform(cr, &m);
        context.translate(-cx, -cy);
    }
    const bool grouped = view.alpha() < 1.0;
    if (grouped) {
        // The group's bitmap spans only where the view draws, not the whole frame being drawn:
        // it is cleared and blended in full.
        if (const auto extent = extentInside(view)) {
            context.beginPath();
            context.addRect(*extent);
            context.clip();
        }
        cairo_push_group(cr);
    }
    const graphics::Rect local(0, 0, bounds.width(), bounds.height());
    auto roundedPath = [&](const graphics::Rect& r) {
        context.beginPath();
        context.addRoundedRect(r, layer.cornerRadius);
    };
    if (view.backgroundColor()) {
        roundedPath(local);
        context.setFillColor(*view.backgroundColor());
        context.fillPath();
    }
    context.saveGState();
    if (view.clipsToBounds()) {
        roundedPath(local);
        context.clip();
    }
    if (layer.contents) {
        context.drawImage(*layer.contents, local);
    }
    context.translate(-bounds.x(), -bounds.y());
    context.saveGState();
    view.draw(context, bounds);
    context.restoreGState();
    std::vector<std::shared_ptr<View>> subviews;
    if (!view.drawsOwnSubviews()) {
        subviews = view.subviews();
    }
    std::stable_sort(subviews.begin(), subviews.end(), [](const auto& a, const auto& b) {
        return std::as_const(*a).layer().zPosition < std::as_const(*b).layer().zPosition;
    });
    // A frame drawn again in part leaves out the subviews that draw nowhere near it.
    double clipX0 = 0;
    double clipY0 = 0;
    double clipX1 = 0;
    double clipY1 = 0;
    cairo_clip_extents(cr, &clipX0, &clipY0, &clipX1, &clipY1);
    const graphics::Rect clip{clipX0, clipY0, clipX1 - clipX0, clipY1 - clipY0};
    for (const auto& sub : subviews) {
        const auto extent = drawnExtent(*sub);
        if (extent && !extent->intersects(clip)) {
            continue;
        }
        drawView(context, *sub, false);
    }
    context.restoreGState();
    if (layer.borderWidth > 0) {
        const double w = layer.borderWidth;
        context.beginPath();
        context.addRoundedRect(local.insetBy(w / 2, w / 2),
                               std::max(0.0, layer.cornerRadius - w / 2));
        context.setStrokeColor(layer.borderColor.value_or(graphics::Color::black()));
        context.setLineWidth(w);
        context.strokePath();
    }
    if (grouped) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, view.alpha());
    }
    context.restoreGState();
    context.setStyle(previousStyle);
}

}  // namespace platform::ui
