/*
 * Keeps pixels as a vector of R, G, B, A bytes and converts to and from cairo ARGB32 image
 * surfaces. fromImage reads each 32-bit word of the surface row by row using the surface stride
 * and splits it into bytes; toImage packs them into a new surface and hands it to
 * Image::fromSurface. pixel and setPixel go through offset, which checks bounds.
 */
#include "platform/graphics/bitmap.hpp"

#include <algorithm>
#include <stdexcept>

namespace platform::graphics {

Bitmap::Bitmap(int width, int height) {
    // A width or height of zero or less leaves both sizes 0 and the data empty, so empty() holds
    // and every offset call throws.
    if (width > 0 && height > 0) {
        width_ = width;
        height_ = height;
        data_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    }
}

std::size_t Bitmap::offset(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        throw std::out_of_range("Bitmap: pixel outside the bitmap");
    }
    // Rows are packed with no padding: pixel (2, 1) in a 10-wide bitmap starts at (1 * 10 + 2) * 4
    // = 48.
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
            static_cast<std::size_t>(x)) *
           4;
}

Bitmap::Pixel Bitmap::pixel(int x, int y) const {
    const std::size_t i = offset(x, y);
    return {data_[i], data_[i + 1], data_[i + 2], data_[i + 3]};
}

void Bitmap::setPixel(int x, int y, Pixel value) {
    const std::size_t i = offset(x, y);
    for (std::size_t c = 0; c < 4; ++c) {
        data_[i + c] = value[c];
    }
}

Bitmap Bitmap::fromImage(const Image& image) {
    Bitmap bitmap(image.pixelWidth(), image.pixelHeight());
    if (bitmap.empty()) {
        return bitmap;
    }
    cairo_surface_t* surface = image.surface();
    // Flushing puts pending drawing into the surface memory before its bytes are read; rows are
    // stepped by the stride, which may exceed width * 4.
    cairo_surface_flush(surface);
    const unsigned char* src = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < bitmap.height_; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(src + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < bitmap.width_; ++x) {
            const std::uint32_t v = row[x];
            const std::size_t i = bitmap.offset(x, y);
            // Each ARGB32 word is read as a native 32-bit integer with alpha in the top byte and
            // blue in the lowest, so the shifts give the same channels whatever the byte order of
            // memory.
            bitmap.data_[i] = static_cast<std::uint8_t>((v >> 16) & 0xff);
            bitmap.data_[i + 1] = static_cast<std::uint8_t>((v >> 8) & 0xff);
            bitmap.data_[i + 2] = static_cast<std::uint8_t>(v & 0xff);
            bitmap.data_[i + 3] = static_cast<std::uint8_t>((v >> 24) & 0xff);
        }
    }
    return bitmap;
}

std::optional<Image> Bitmap::toImage(double scale) const {
    if (empty()) {
        return std::nullopt;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
    // When cairo cannot create the surface it is destroyed here and no image is returned.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return std::nullopt;
    }
    cairo_surface_flush(surface);
    unsigned char* dst = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height_; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(dst + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width_; ++x) {
            const std::size_t i = offset(x, y);
            // Premultiplied colour can never exceed alpha in a valid ARGB32 pixel.
            const std::uint32_t a = data_[i + 3];
            // Example: alpha 128 with a red byte of 200 stores red 128; a pixel with alpha 0
            // becomes all zero.
            const std::uint32_t r = std::min<std::uint32_t>(data_[i], a);
            const std::uint32_t g = std::min<std::uint32_t>(data_[i + 1], a);
            const std::uint32_t b = std::min<std::uint32_t>(data_[i + 2], a);
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(surface);
    return Image::fromSurface(surface, scale);
}

}  // namespace platform::graphics
