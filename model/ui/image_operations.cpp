/*
 * Image transforms built on two helpers. redrawn hands a context of the source's size and scale to
 * a drawing lambda; tinted and withAlpha use it. drawnAt renders the source into a bitmap of a
 * given pixel size for per-pixel edits; invertedAlphaMask and maskingColorRange use it.
 * imageFromColor makes its own context. Each gives none when the source or size is empty, or when
 * no context or image can be made.
 */
#include "model/ui/image_operations.hpp"

#include <algorithm>
#include <cmath>

#include "platform/graphics/bitmap.hpp"
#include "platform/graphics/image_context.hpp"

namespace riri {

namespace graphics = platform::graphics;

namespace {

std::uint8_t byte(double value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

/// The source drawn into a bitmap of `width` x `height` pixels (one pixel per point).
std::optional<graphics::Bitmap> drawnAt(const graphics::Image& source, int width, int height) {
    // Callers pass truncated point sizes, so a source under one point across arrives as 0 and
    // gives none.
    if (source.isEmpty() || width <= 0 || height <= 0) {
        return std::nullopt;
    }
    // Scale 1.0 makes the bitmap's pixel size equal width by height.
    graphics::ImageContext context(
        graphics::Size{static_cast<double>(width), static_cast<double>(height)}, false, 1.0);
    if (!context.isValid()) {
        return std::nullopt;
    }
    // The source is stretched to fill the whole width by height, which is how maskingColorRange
    // gets its threefold enlargement.
    context.context().drawImage(source, graphics::Rect(0, 0, width, height));
    auto image = context.image();
    if (!image) {
        return std::nullopt;
    }
    return graphics::Bitmap::fromImage(*image);
}

/// A new image of `source`'s size and scale that `draw` paints; none for an empty source or
/// when no drawing context can be made.
template <class Draw>
std::optional<graphics::Image> redrawn(const graphics::Image& source, Draw draw) {
    if (source.isEmpty()) {
        return std::nullopt;
    }
    const graphics::Size size = source.size();
    // Using the source's own scale keeps the result at the source's pixel resolution.
    graphics::ImageContext context(size, false, source.scale());
    if (!context.isValid()) {
        return std::nullopt;
    }
    draw(context.context(), size);
    return context.image();
}

}  // namespace

std::optional<graphics::Image> tinted(const graphics::Image& source, const graphics::Color& color) {
    return redrawn(source, [&](graphics::GraphicsContext& g, graphics::Size size) {
        g.setFillColor(color);
        // Bitmap-context convention: flipped, so the mask's first row lands at the top.
        g.translate(0, size.height);
        g.scale(1, -1);
        g.setBlendMode(graphics::BlendMode::normal);
        const graphics::Rect rect(0, 0, size.width, size.height);
        // The clip takes the source's alpha, so the fill below paints only inside the source's
        // shape.
        g.clipToMask(rect, source);
        g.fillRect(rect);
    });
}

std::optional<graphics::Image> withAlpha(const graphics::Image& source, double alpha) {
    return redrawn(source, [&](graphics::GraphicsContext& g, graphics::Size size) {
        // The alpha acts as drawing opacity over a transparent background; 0.5 halves every
        // pixel's coverage.
        g.drawImage(source, graphics::Rect(0, 0, size.width, size.height),
                    graphics::BlendMode::normal, alpha);
    });
}

std::optional<graphics::Image> imageFromColor(const graphics::Color& color, graphics::Size size) {
    // Written as not-greater-than-zero, so a NaN width or height is also refused.
    if (!(size.width > 0) || !(size.height > 0)) {
        return std::nullopt;
    }
    graphics::ImageContext context(size, false, 0);
    if (!context.isValid()) {
        return std::nullopt;
    }
    context.context().setFillColor(color);
    context.context().fillRect(graphics::Rect(0, 0, size.width, size.height));
    return context.image();
}

std::optional<graphics::Image> invertedAlphaMask(const graphics::Image& source) {
    const graphics::Size size = source.size();
    auto bitmap = drawnAt(source, static_cast<int>(size.width), static_cast<int>(size.height));
    if (!bitmap) {
        return std::nullopt;
    }
    auto& data = bitmap->data();
    // Four bytes per pixel with alpha at offset 3, so starting at 3 and stepping by 4 visits only
    // the alpha bytes. Alpha 0 becomes 255, and 200 becomes 55.
    for (std::size_t i = 3; i < data.size(); i += 4) {
        data[i] = static_cast<std::uint8_t>(255 - data[i]);
    }
    return bitmap->toImage(1.0);
}

std::optional<graphics::Image> maskingColorRange(const graphics::Image& source,
                                                 const graphics::Color& color, double red,
                                                 double green, double blue) {
    const graphics::Size size = source.size();
    // Three pixels per source point on each axis: a 20 by 10 point source gives a 60 by 30 bitmap.
    auto bitmap =
        drawnAt(source, static_cast<int>(size.width * 3), static_cast<int>(size.height * 3));
    if (!bitmap) {
        return std::nullopt;
    }
    const graphics::Rgba fill = color.resolved();
    // The lower bound is fixed at 100, so an upper bound below 100 matches nothing on that
    // channel.
    auto inRange = [](double value, double upper) { return value >= 100 && value <= upper; };
    for (int y = 0; y < bitmap->height(); ++y) {
        for (int x = 0; x < bitmap->width(); ++x) {
            const graphics::Bitmap::Pixel p = bitmap->pixel(x, y);
            // Fully transparent pixels are skipped, which also keeps the divisions below away from
            // zero.
            if (p[3] == 0) {
                continue;
            }
            const double alpha = p[3] / 255.0;
            // Compared on the colour as drawn, not premultiplied.
            const double r = p[0] / alpha;
            const double g = p[1] / alpha;
            const double b = p[2] / alpha;
            if (inRange(r, red) && inRange(g, green) && inRange(b, blue)) {
                // The replacement is written premultiplied by the fill's alpha times the pixel's
                // own, so edges keep their coverage. An opaque red fill over a pixel at alpha 0.5
                // gives (128, 0, 0, 128).
                const double a = fill.alpha * alpha;
                bitmap->setPixel(
                    x, y, {byte(fill.red * a), byte(fill.green * a), byte(fill.blue * a), byte(a)});
            }
        }
    }
    return bitmap->toImage(1.0);
}

}  // namespace riri
