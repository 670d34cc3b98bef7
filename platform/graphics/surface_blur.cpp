/*
 * Blurs a Cairo image surface in place. Each channel is copied into doubles, run through three
 * rounds of a row box blur followed by a column box blur of one radius, then rounded, clamped and
 * written back. Both blurs keep a running sum of 2 * radius + 1 samples and count samples beyond
 * an edge as zero, so each output costs the same work whatever the radius. The column blur
 * advances all columns together and keeps a ring of unblurred rows so that it can subtract them
 * later.
 */
#include "platform/graphics/surface_blur.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace platform::graphics {

namespace {

/// One box blur of `radius` along each row of one channel.
void boxBlurRows(std::vector<double>& values, int width, int height, int radius,
                 std::vector<double>& line) {
    line.resize(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        double* row = values.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        double sum = 0;
        // The first window spans -radius..radius, and out-of-range samples count as zero. For
        // radius 2 and width 3 it sums row[0] + row[1] + row[2].
        for (int i = -radius; i <= radius; ++i) {
            sum += (i >= 0 && i < width) ? row[i] : 0.0;
        }
        for (int i = 0; i < width; ++i) {
            // The divisor is the full window even at the edges, so edge values are pulled toward
            // zero.
            line[static_cast<std::size_t>(i)] = sum / (2 * radius + 1);
            const int leaving = i - radius;
            const int entering = i + radius + 1;
            sum -= (leaving >= 0) ? row[leaving] : 0.0;
            sum += (entering < width) ? row[entering] : 0.0;
        }
        // Results wait in `line` because writing them straight into `row` would corrupt the
        // samples that the sum subtracts later.
        std::copy(line.begin(), line.end(), row);
    }
}

/// One box blur of `radius` along each column of one channel: every column's sums are the
/// ones a column on its own would make, in the same order, but all columns advance a row at
/// a time (a column on its own reads memory a row apart at each step). Rows are blurred in
/// place; the last radius + 1 rows as they were are kept for the sums to drop them.
void boxBlurColumns(std::vector<double>& values, int width, int height, int radius,
                    std::vector<double>& sums, std::vector<double>& kept) {
    const auto columns = static_cast<std::size_t>(width);
    // Row i - radius leaves the sum at step i, after it was overwritten at step i - radius, so
    // radius + 1 slots hold the originals by y mod (radius + 1). For radius 2, row 0 is dropped at
    // step 2 before row 3 reuses its slot at step 3.
    const auto keptRows = static_cast<std::size_t>(radius) + 1;
    const auto rowAt = [&](int y) { return values.data() + static_cast<std::size_t>(y) * columns; };
    const auto keptAt = [&](int y) {
        return kept.data() + static_cast<std::size_t>(y) % keptRows * columns;
    };
    sums.assign(columns, 0.0);
    kept.resize(keptRows * columns);
    // The starting sum for row 0 covers rows 0..radius; rows above 0 count as zero.
    for (int i = 0; i <= radius && i < height; ++i) {
        const double* row = rowAt(i);
        for (std::size_t x = 0; x < columns; ++x) {
            sums[x] += row[x];
        }
    }
    for (int i = 0; i < height; ++i) {
        double* row = rowAt(i);
        // The row is copied before it is overwritten, so its original values are still there when
        // it leaves the window.
        std::copy(row, row + columns, keptAt(i));
        for (std::size_t x = 0; x < columns; ++x) {
            row[x] = sums[x] / (2 * radius + 1);
        }
        if (const int leaving = i - radius; leaving >= 0) {
            const double* gone = keptAt(leaving);
            for (std::size_t x = 0; x < columns; ++x) {
                sums[x] -= gone[x];
            }
        }
        if (const int entering = i + radius + 1; entering < height) {
            // The entering row is below i and has not been overwritten yet.
            const double* next = rowAt(entering);
            for (std::size_t x = 0; x < columns; ++x) {
                sums[x] += next[x];
            }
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
    // The radius comes from sigma; for example, sigma 2 gives sqrt(17) / 2 ≈ 2.06, which rounds to
    // 2.
    const int radius = static_cast<int>(std::lround(std::sqrt(4 * sigma * sigma + 1) / 2));
    if (radius <= 0) {
        return;
    }
    // The flush makes pending drawing reach the raw data before it is read; mark_dirty after
    // writing tells Cairo the data changed.
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    // ARGB32 stores four bytes per pixel, and `channel` addresses each byte in memory order; A8
    // stores one.
    const int channels = format == CAIRO_FORMAT_ARGB32 ? 4 : 1;
    std::vector<double> values(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::vector<double> line;
    std::vector<double> sums;
    std::vector<double> kept;
    for (int channel = 0; channel < channels; ++channel) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                values[static_cast<std::size_t>(y * width + x)] =
                    data[y * stride + x * channels + channel];
            }
        }
        for (int pass = 0; pass < 3; ++pass) {
            boxBlurRows(values, width, height, radius, line);
            boxBlurColumns(values, width, height, radius, sums, kept);
        }
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // The value is rounded to nearest, and the clamp keeps it inside a byte.
                data[y * stride + x * channels + channel] = static_cast<unsigned char>(std::clamp(
                    std::lround(values[static_cast<std::size_t>(y * width + x)]), 0L, 255L));
            }
        }
    }
    cairo_surface_mark_dirty(surface);
}

}  // namespace platform::graphics
