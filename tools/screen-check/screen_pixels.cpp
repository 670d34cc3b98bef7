/*
 * Measures, from a screen's picture, how far drawn content stands out from its background.
 * Pictures come from a PNG through cairo, flattened over white into opaque colours, or are built
 * and painted in points by fixtures through fill. contrastIn then finds a rectangle's background
 * as its most common colour bin, averages that bin's pixels, and reports the highest contrast any
 * pixel in the rectangle reaches against that average. The scale fixed at construction turns every
 * point rectangle into pixels.
 */
#include "tools/screen-check/screen_pixels.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace riri::screencheck {
namespace {

// Linearises one 0-255 channel: small values scale linearly, larger ones follow a power curve.
double channelLuminance(int value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Green weighs most and blue least, so pure green (0,255,0) comes out near 0.72 and pure blue near
// 0.07.
double luminance(const Rgb& c) {
    return 0.2126 * channelLuminance(c.r) + 0.7152 * channelLuminance(c.g) +
           0.0722 * channelLuminance(c.b);
}

/// Colours a few steps apart are one colour to the eye: they share a bin of the histogram.
int binOf(const Rgb& c) {
    // Keeps the top five bits of each channel, giving a 15-bit index that matches the 1 << 15
    // counts in contrastIn; white (255,255,255) maps to 32767, and 248 and 255 share a bin.
    return (c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3);
}

}  // namespace

double contrastRatio(const Rgb& a, const Rgb& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    // The 0.05 added to both sides keeps the ratio finite on black: white against black gives 1.05
    // / 0.05 = 21, and equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

ScreenPixels::ScreenPixels(int width, int height, double scale, const Rgb& fill)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      scale_(scale),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill) {}

std::optional<ScreenPixels> ScreenPixels::fromPNG(const std::filesystem::path& path,
                                                  double screenWidthInPoints) {
    // cairo returns an error surface rather than null on failure, so the status check below covers
    // a missing or unreadable file, and every exit destroys the surface.
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS || screenWidthInPoints <= 0) {
        cairo_surface_destroy(surface);
        return std::nullopt;
    }
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    // Only these two formats lay out a pixel as one 32-bit word with alpha on top and red, green,
    // blue below, as the loop reads it.
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) {
        cairo_surface_destroy(surface);
        return std::nullopt;
    }
    // A 1170-pixel-wide shot of a 390-point screen gives scale 3.
    ScreenPixels out(width, height, width / screenWidthInPoints);
    // Pending drawing must be flushed before the raw data is read directly.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        // Rows are addressed through the stride, which can be wider than four bytes a pixel.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = row[x];
            const int a = format == CAIRO_FORMAT_RGB24 ? 255 : static_cast<int>(p >> 24);
            // Premultiplied; what is not opaque shows over white, as a page would.
            const auto over = [a](std::uint32_t c) {
                // Adding 255 - a to a premultiplied channel lays it over white: black at alpha 128
                // stores 0 and becomes 127. The min guards against rounding past 255.
                return std::min(255, static_cast<int>(c & 0xff) + (255 - a));
            };
            out.pixels_[out.index(x, y)] = {over(p >> 16), over(p >> 8), over(p)};
        }
    }
    cairo_surface_destroy(surface);
    return out;
}

void ScreenPixels::fill(double x, double y, double w, double h, const Rgb& color) {
    // Edges round to the nearest pixel and clamp to the picture: at scale 3, x = 10.2 lands on
    // pixel 31. A negative width or height paints nothing.
    const int left = std::clamp(static_cast<int>(std::lround(x * scale_)), 0, width_);
    const int top = std::clamp(static_cast<int>(std::lround(y * scale_)), 0, height_);
    const int right = std::clamp(static_cast<int>(std::lround((x + w) * scale_)), 0, width_);
    const int bottom = std::clamp(static_cast<int>(std::lround((y + h) * scale_)), 0, height_);
    for (int py = top; py < bottom; ++py) {
        std::fill_n(pixels_.begin() + static_cast<std::ptrdiff_t>(py) * width_ + left,
                    std::max(0, right - left), color);
    }
}

std::optional<double> ScreenPixels::contrastIn(double x, double y, double w, double h) const {
    // floor and ceil widen the rectangle to every pixel it touches.
    const int left = static_cast<int>(std::floor(x * scale_));
    const int top = static_cast<int>(std::floor(y * scale_));
    const int right = std::min(static_cast<int>(std::ceil((x + w) * scale_)), width_);
    const int bottom = std::min(static_cast<int>(std::ceil((y + h) * scale_)), height_);
    // A sliver at the screen's edge (a row scrolled half out of sight) shows too little of its
    // text to judge; whether it should be cut is the clipping check's question.
    const bool onScreen =
        left >= 0 && top >= 0 && x + w <= width_ / scale_ + 0.5 && y + h <= height_ / scale_ + 0.5;
    // Clamping right and bottom to the picture can leave an empty span; it and anything off screen
    // give no answer.
    if (!onScreen || right <= left || bottom <= top) {
        return std::nullopt;
    }
    std::vector<int> counts(1 << 15, 0);
    for (int py = top; py < bottom; ++py) {
        for (int px = left; px < right; ++px) {
            ++counts[static_cast<std::size_t>(binOf(at(px, py)))];
        }
    }
    // On a tie the first, lowest-numbered bin wins.
    const int background =
        static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
    long sum[3] = {0, 0, 0};
    long n = 0;
    for (int py = top; py < bottom; ++py) {
        for (int px = left; px < right; ++px) {
            const Rgb& c = at(px, py);
            if (binOf(c) == background) {
                sum[0] += c.r;
                sum[1] += c.g;
                sum[2] += c.b;
                ++n;
            }
        }
    }
    // n is at least one: the winning bin was counted from this same non-empty rectangle.
    const Rgb behind{static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n),
                     static_cast<int>(sum[2] / n)};
    // Starting at 1 means a rectangle of one flat colour reports 1, no contrast.
    double best = 1;
    for (int py = top; py < bottom; ++py) {
        for (int px = left; px < right; ++px) {
            best = std::max(best, contrastRatio(at(px, py), behind));
        }
    }
    return best;
}

}  // namespace riri::screencheck
