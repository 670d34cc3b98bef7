/*
 * Makes half-size copies of an ARGB32 picture by averaging two-by-two pixel blocks, and keeps a
 * lazily grown chain of halves from which the copy for a given pixel width is chosen. halvedImage
 * returns the picture itself whenever no copy can be made, and forWidth takes that as the sign to
 * stop. forWidth holds the mutex while it walks and extends halves_, so each level is built once.
 */
#include "platform/graphics/image_pyramid.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace platform::graphics {

namespace {

/// The mean of four premultiplied pixels, each channel rounded: two channels at a time in one
/// word, as four bytes add up to ten bits.
std::uint32_t meanOfFour(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    // This mask selects bytes 0 and 2 of each pixel; applied after a shift by 8, it selects bytes
    // 1 and 3.
    constexpr std::uint32_t kEven = 0x00ff00ff;
    // Each 16-bit lane holds a sum of at most 4 × 255 = 1020, so lanes never spill into each
    // other. The added 2 rounds: 1+1+1+3 = 6, plus 2 is 8, and 8 / 4 = 2.
    const std::uint32_t even = (a & kEven) + (b & kEven) + (c & kEven) + (d & kEven) + 0x00020002;
    const std::uint32_t odd = ((a >> 8) & kEven) + ((b >> 8) & kEven) + ((c >> 8) & kEven) +
                              ((d >> 8) & kEven) + 0x00020002;
    // Shifting by two divides each lane by four, and the masks drop bits shifted down from the
    // lane above.
    return ((even >> 2) & kEven) | (((odd >> 2) & kEven) << 8);
}

}  // namespace

Image halvedImage(const Image& picture) {
    cairo_surface_t* source = picture.surface();
    if (source == nullptr) {
        return picture;
    }
    cairo_surface_flush(source);
    const int width = cairo_image_surface_get_width(source);
    const int height = cairo_image_surface_get_height(source);
    // Odd sides round up, so 5 pixels give 3.
    const int halfWidth = std::max(1, (width + 1) / 2);
    const int halfHeight = std::max(1, (height + 1) / 2);
    cairo_surface_t* half = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, halfWidth, halfHeight);
    if (cairo_surface_status(half) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(half);
        return picture;
    }
    const int inStride = cairo_image_surface_get_stride(source);
    const int outStride = cairo_image_surface_get_stride(half);
    const unsigned char* in = cairo_image_surface_get_data(source);
    unsigned char* out = cairo_image_surface_get_data(half);
    for (int y = 0; y < halfHeight; ++y) {
        const auto* top = reinterpret_cast<const std::uint32_t*>(in + 2 * y * inStride);
        const auto* bottom =
            reinterpret_cast<const std::uint32_t*>(in + std::min(2 * y + 1, height - 1) * inStride);
        auto* row = reinterpret_cast<std::uint32_t*>(out + y * outStride);
        for (int x = 0; x < halfWidth; ++x) {
            const int left = 2 * x;
            // The same holds for the last column: at width 5, x = 2 reads columns 4 and 4.
            const int right = std::min(left + 1, width - 1);
            row[x] = meanOfFour(top[left], top[right], bottom[left], bottom[right]);
        }
    }
    // Tells Cairo the pixels were written directly.
    cairo_surface_mark_dirty(half);
    // A half keeps the picture's size in points.
    auto made = Image::fromSurface(half, picture.scale() / 2);
    return made ? *made : picture;
}

Image ImagePyramid::forWidth(double pixelWidth) const {
    std::lock_guard lock(mutex_);
    for (std::size_t level = 0;; ++level) {
        const Image& current = level == 0 ? full_ : halves_[level - 1];
        const int nextWidth = (current.pixelWidth() + 1) / 2;
        // For example, with a 1000-pixel picture and 300 asked: the half, 500, is not below 300,
        // so the walk goes on. The next half would be 250, which is below 300, so the 500-pixel
        // copy is returned.
        if (current.pixelWidth() <= 1 || nextWidth < pixelWidth) {
            return current;
        }
        // A level is made only when first reached, each from the one before.
        if (level == halves_.size()) {
            Image half = halvedImage(current);
            if (half == current) {
                return current;  // no memory for a copy
            }
            halves_.push_back(std::move(half));
        }
    }
}

}  // namespace platform::graphics
