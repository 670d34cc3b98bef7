#include "platform/graphics/surface_blur.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace platform::graphics {

namespace {

/// One box blur of `radius` along rows (horizontal) or columns of one channel.
void boxBlur(std::vector<double>& values, int width, int height, int radius, bool horizontal) {
    const int length = horizontal ? width : height;
    const int lines = horizontal ? height : width;
    std::vector<double> line(static_cast<std::size_t>(length));
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> double& {
            const int x = horizontal ? i : l;
            const int y = horizontal ? l : i;
            return values[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                          static_cast<std::size_t>(x)];
        };
        double sum = 0;
        for (int i = -radius; i <= radius; ++i) {
            sum += (i >= 0 && i < length) ? at(i) : 0.0;
        }
        for (int i = 0; i < length; ++i) {
            line[static_cast<std::size_t>(i)] = sum / (2 * radius + 1);
            const int leaving = i - radius;
            const int entering = i + radius + 1;
            sum -= (leaving >= 0) ? at(leaving) : 0.0;
            sum += (entering < length) ? at(entering) : 0.0;
        }
        for (int i = 0; i < length; ++i) {
            at(i) = line[static_cast<std::size_t>(i)];
        }
    }
}

}  // namespace

void blurImageSurface(cairo_surface_t* surface, double sigma) {
    if (surface == nullptr || sigma <= 0 ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) {
        return;
    }
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_A8) {
        return;
    }
    const int radius = static_cast<int>(std::lround(std::sqrt(4 * sigma * sigma + 1) / 2));
    if (radius <= 0) {
        return;
    }
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int channels = format == CAIRO_FORMAT_ARGB32 ? 4 : 1;
    std::vector<double> values(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int channel = 0; channel < channels; ++channel) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                values[static_cast<std::size_t>(y * width + x)] =
                    data[y * stride + x * channels + channel];
            }
        }
        for (int pass = 0; pass < 3; ++pass) {
            boxBlur(values, width, height, radius, true);
            boxBlur(values, width, height, radius, false);
        }
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                data[y * stride + x * channels + channel] = static_cast<unsigned char>(std::clamp(
                    std::lround(values[static_cast<std::size_t>(y * width + x)]), 0L, 255L));
            }
        }
    }
    cairo_surface_mark_dirty(surface);
}

}  // namespace platform::graphics
