#include "platform/graphics/quick_png.hpp"

#include <cairo.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>

#include "platform/core/atomic_file.hpp"

namespace platform::graphics {
namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void flushNothing(png_structp) {}

/// Cairo keeps premultiplied native-endian words; PNG wants straight RGBA bytes. The rounding
/// is Cairo's own, so that both writers give the same pixels.
void unpremultiplyRow(const std::uint32_t* in, int width, std::uint8_t* out) {
    for (int x = 0; x < width; ++x) {
        const std::uint32_t pixel = in[x];
        const std::uint32_t alpha = pixel >> 24;
        std::uint8_t* o = out + 4 * x;
        if (alpha == 0) {
            o[0] = o[1] = o[2] = o[3] = 0;
            continue;
        }
        const std::uint32_t r = (pixel >> 16) & 0xff;
        const std::uint32_t g = (pixel >> 8) & 0xff;
        const std::uint32_t b = pixel & 0xff;
        if (alpha == 0xff) {
            o[0] = static_cast<std::uint8_t>(r);
            o[1] = static_cast<std::uint8_t>(g);
            o[2] = static_cast<std::uint8_t>(b);
        } else {
            o[0] = static_cast<std::uint8_t>((r * 255 + alpha / 2) / alpha);
            o[1] = static_cast<std::uint8_t>((g * 255 + alpha / 2) / alpha);
            o[2] = static_cast<std::uint8_t>((b * 255 + alpha / 2) / alpha);
        }
        o[3] = static_cast<std::uint8_t>(alpha);
    }
}

bool everyPixelOpaque(const unsigned char* pixels, int width, int height, int stride) {
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(pixels + y * stride);
        for (int x = 0; x < width; ++x) {
            if ((row[x] >> 24) != 0xff) {
                return false;
            }
        }
    }
    return true;
}

/// An opaque picture (every screenshot) goes without its alpha: a quarter less to compress.
void opaqueRow(const std::uint32_t* in, int width, std::uint8_t* out) {
    for (int x = 0; x < width; ++x) {
        const std::uint32_t pixel = in[x];
        out[3 * x] = static_cast<std::uint8_t>(pixel >> 16);
        out[3 * x + 1] = static_cast<std::uint8_t>(pixel >> 8);
        out[3 * x + 2] = static_cast<std::uint8_t>(pixel);
    }
}

/// Encodes into `out`; false on a libpng failure. Kept free of objects with destructors
/// between setjmp and png_write_end, as longjmp skips them.
bool encode(cairo_surface_t* surface, std::vector<std::uint8_t>& out, std::vector<png_byte>& row) {
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    const bool alpha = !everyPixelOpaque(pixels, width, height, stride);
    row.resize(static_cast<std::size_t>(width) * (alpha ? 4 : 3));

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, appendBytes, flushNothing);
    png_set_compression_level(png, Z_BEST_SPEED);
    // One filter instead of trying all five per row: most of the time saved, little size lost.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(pixels + y * stride);
        if (alpha) {
            unpremultiplyRow(in, width, row.data());
        } else {
            opaqueRow(in, width, row.data());
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::vector<std::uint8_t> quickPNGData(const Image& image) {
    cairo_surface_t* surface = image.surface();
    if (surface == nullptr) {
        return {};
    }
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
        return image.pngData();
    }
    cairo_surface_flush(surface);
    std::vector<std::uint8_t> out;
    std::vector<png_byte> row;
    if (!encode(surface, out, row)) {
        return {};
    }
    return out;
}

bool writeQuickPNG(const Image& image, const std::filesystem::path& path) {
    const auto bytes = quickPNGData(image);
    if (bytes.empty()) {
        return false;
    }
    // Made anew at every use, so nothing is flushed; a new file renamed into place, so a
    // reader of the previous picture never sees a mix of two.
    return core::writeFileAtomically(
        path.string(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
        core::Durability::none);
}

}  // namespace platform::graphics
