#include "platform/components/heat_map.hpp"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/graphics/graphics_context.hpp"

namespace platform::components {

namespace {

/// Colour of an intensity in 0...1: clear, then blue, green, yellow and red.
std::array<double, 4> ramp(double intensity) {
    struct Stop {
        double at;
        double r, g, b, a;
    };
    static constexpr std::array<Stop, 5> stops{{{0.0, 0, 0, 1, 0},
                                                {0.25, 0, 0, 1, 0.6},
                                                {0.5, 0, 1, 0, 0.75},
                                                {0.75, 1, 1, 0, 0.85},
                                                {1.0, 1, 0, 0, 0.9}}};
    intensity = std::clamp(intensity, 0.0, 1.0);
    for (std::size_t i = 1; i < stops.size(); ++i) {
        if (intensity <= stops[i].at) {
            const Stop& low = stops[i - 1];
            const Stop& high = stops[i];
            const double f = (intensity - low.at) / (high.at - low.at);
            return {low.r + (high.r - low.r) * f, low.g + (high.g - low.g) * f,
                    low.b + (high.b - low.b) * f, low.a + (high.a - low.a) * f};
        }
    }
    return {1, 0, 0, 0.9};
}

}  // namespace

void HeatMap::setData(std::vector<WeightedMapPoint> points) {
    std::erase_if(points, [](const WeightedMapPoint& p) { return !(p.weight > 0); });
    points_ = std::move(points);
    maximum_ = 0;
    for (const auto& point : points_) {
        maximum_ = std::max(maximum_, point.weight);
    }
}

location::Coordinate HeatMap::coordinate() const {
    if (points_.empty()) {
        return {};
    }
    map::MapRect bounds = map::MapRect::null();
    for (const auto& point : points_) {
        bounds = bounds.unionWith(point.point);
    }
    return map::coordinateForMapPoint(bounds.center());
}

HeatMapRenderer::HeatMapRenderer(std::shared_ptr<HeatMap> heatMap)
    : OverlayRenderer(std::move(heatMap)) {}

void HeatMapRenderer::draw(graphics::GraphicsContext& context,
                           const map::MapProjection& projection) {
    const auto* heatMap = dynamic_cast<const HeatMap*>(overlay().get());
    if (heatMap == nullptr || heatMap->data().empty() || alpha() <= 0 || radius <= 0) {
        return;
    }
    cairo_t* cr = context.cairo();
    double scale = 1;
    double ignored = 0;
    cairo_user_to_device_distance(cr, &scale, &ignored);
    scale = std::abs(scale);
    const double widthPoints = projection.visible.size.width / projection.mapPointsPerPoint;
    const double heightPoints = projection.visible.size.height / projection.mapPointsPerPoint;
    // The intensities are summed at a quarter of the device's pixels, then smoothed up.
    const double cell = 4 / scale;
    const int width = static_cast<int>(std::ceil(widthPoints / cell));
    const int height = static_cast<int>(std::ceil(heightPoints / cell));
    if (width <= 0 || height <= 0) {
        return;
    }
    std::vector<double> sums(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const double sigma = radius / 2.5 / cell;
    const int reach = static_cast<int>(std::ceil(radius / cell));
    // The Gaussian is the product of one along x and one along y, so each point needs the
    // exponentials of one row and one column of its square, not of every cell in it.
    std::vector<double> across(static_cast<std::size_t>(2 * reach + 1));
    std::vector<double> down(across.size());
    const auto fall = [&](double d) { return std::exp(-(d * d) / (2 * sigma * sigma)); };
    for (const auto& point : heatMap->data()) {
        const graphics::Point at = projection.point(point.point);
        const double cx = at.x / cell;
        const double cy = at.y / cell;
        if (cx < -reach || cy < -reach || cx > width + reach || cy > height + reach) {
            continue;
        }
        const double weight = point.weight / heatMap->maximumWeight();
        const int x0 = std::max(0, static_cast<int>(cx) - reach);
        const int x1 = std::min(width, static_cast<int>(cx) + reach + 1);
        const int y0 = std::max(0, static_cast<int>(cy) - reach);
        const int y1 = std::min(height, static_cast<int>(cy) + reach + 1);
        if (x0 >= x1 || y0 >= y1) {
            continue;
        }
        for (int x = x0; x < x1; ++x) {
            across[static_cast<std::size_t>(x - x0)] = fall(x + 0.5 - cx);
        }
        for (int y = y0; y < y1; ++y) {
            down[static_cast<std::size_t>(y - y0)] = weight * fall(y + 0.5 - cy);
        }
        const auto columns = static_cast<std::size_t>(x1 - x0);
        for (int y = y0; y < y1; ++y) {
            const double rowWeight = down[static_cast<std::size_t>(y - y0)];
            double* row = &sums[static_cast<std::size_t>(y * width + x0)];
            for (std::size_t i = 0; i < columns; ++i) {
                row[i] += rowWeight * across[i];
            }
        }
    }
    const double peak = *std::max_element(sums.begin(), sums.end());
    if (!(peak > 0)) {
        return;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            const auto [r, g, b, a] = ramp(sums[static_cast<std::size_t>(y * width + x)] / peak);
            // A copy, since clang before 16 cannot capture a structured binding.
            const double alpha = a;
            auto channel = [alpha](double value) {
                return static_cast<std::uint32_t>(std::lround(value * alpha * 255));
            };
            row[x] = static_cast<std::uint32_t>(std::lround(a * 255)) << 24 | channel(r) << 16 |
                     channel(g) << 8 | channel(b);
        }
    }
    cairo_surface_mark_dirty(surface);
    cairo_save(cr);
    cairo_scale(cr, cell, cell);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_paint_with_alpha(cr, alpha());
    cairo_restore(cr);
    cairo_surface_destroy(surface);
}

}  // namespace platform::components
