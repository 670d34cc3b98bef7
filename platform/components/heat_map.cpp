#include "platform/components/heat_map.hpp"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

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

/// The ramp's premultiplied pixels at evenly spaced intensities, finer than a colour step.
constexpr std::size_t kRampSteps = 2048;

const std::array<std::uint32_t, kRampSteps>& rampTable() {
    static const auto table = [] {
        std::array<std::uint32_t, kRampSteps> made{};
        for (std::size_t i = 0; i < kRampSteps; ++i) {
            const auto [r, g, b, a] = ramp(static_cast<double>(i) / (kRampSteps - 1));
            // A copy, since clang before 16 cannot capture a structured binding.
            const double alpha = a;
            auto channel = [alpha](double value) {
                return static_cast<std::uint32_t>(std::lround(value * alpha * 255));
            };
            made[i] = static_cast<std::uint32_t>(std::lround(a * 255)) << 24 | channel(r) << 16 |
                      channel(g) << 8 | channel(b);
        }
        return made;
    }();
    return table;
}

/// Cells blurred at a time: two runs of four floats, the vector registers every x86-64 has.
constexpr std::size_t kBlock = 8;
using Four = float __attribute__((vector_size(16)));

Four load(const float* at) {
    Four four;
    std::memcpy(&four, at, sizeof four);
    return four;
}

void store(float* at, Four four) {
    std::memcpy(at, &four, sizeof four);
}

/// The weights of a Gaussian over 2 reach + 1 cells, its middle at `reach`.
struct Kernel {
    int reach;
    std::vector<float> weights;
};

Kernel gaussian(int reach, double sigma) {
    Kernel kernel{reach, std::vector<float>(static_cast<std::size_t>(2 * reach + 1))};
    for (std::size_t i = 0; i < kernel.weights.size(); ++i) {
        const double d = static_cast<double>(i) - reach;
        kernel.weights[i] = static_cast<float>(std::exp(-(d * d) / (2 * sigma * sigma)));
    }
    return kernel;
}

/// out[x] = the sum of weight t times in[x + t], for `count` cells (a whole number of
/// blocks); the kernel is symmetric, so cells at the same distance share their product.
void blurLine(const float* in, const Kernel& kernel, float* out, std::size_t count) {
    const auto reach = static_cast<std::size_t>(kernel.reach);
    const float* weights = kernel.weights.data();
    for (std::size_t x = 0; x < count; x += kBlock) {
        const float* at = in + x;
        Four low = weights[reach] * load(at + reach);
        Four high = weights[reach] * load(at + reach + 4);
        for (std::size_t t = 0; t < reach; ++t) {
            const float weight = weights[t];
            low += weight * (load(at + t) + load(at + 2 * reach - t));
            high += weight * (load(at + t + 4) + load(at + 2 * reach - t + 4));
        }
        store(out + x, low);
        store(out + x + 4, high);
    }
}

/// out[x] = the sum of weight t times rows[first + t][x], where only rows 0 up to `count`
/// exist (the others are zero), for `stride` cells.
void blurColumns(const std::vector<float>& rows, std::size_t stride, int first, int count,
                 const Kernel& kernel, float* out) {
    const int from = std::max(0, -first);
    const int to = std::min(2 * kernel.reach, count - 1 - first);
    for (std::size_t x = 0; x < stride; x += kBlock) {
        Four low{};
        Four high{};
        for (int t = from; t <= to; ++t) {
            const float weight = kernel.weights[static_cast<std::size_t>(t)];
            const float* at = &rows[static_cast<std::size_t>(first + t) * stride + x];
            low += weight * load(at);
            high += weight * load(at + 4);
        }
        store(out + x, low);
        store(out + x + 4, high);
    }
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
    const double sigma = radius / 2.5 / cell;
    // One cell beyond the disc, for the weight a point shares with its neighbouring cells.
    const int reach = static_cast<int>(std::ceil(radius / cell)) + 1;
    // Each point's weight goes to the four cells around it (in shares by its distance to
    // each), and one separable Gaussian spreads the grid: the picture of a Gaussian around
    // every point, with the work of the grid rather than of every point's disc. The grid
    // has a margin of the disc's reach, so points just outside the frame still glow in, and
    // spare zeros at the end of each row for whole blocks of the blur.
    const int gridWidth = width + 2 * reach;
    const int gridHeight = height + 2 * reach;
    const std::size_t gridStride = static_cast<std::size_t>(gridWidth) + kBlock;
    std::vector<float> grid(gridStride * static_cast<std::size_t>(gridHeight));
    const double toWeight = 1 / heatMap->maximumWeight();
    // Only the cells around the points are blurred and painted: elsewhere all is clear.
    int touchedX0 = gridWidth;
    int touchedX1 = -1;
    int touchedY0 = gridHeight;
    int touchedY1 = -1;
    for (const auto& point : heatMap->data()) {
        const graphics::Point at = projection.point(point.point);
        // Cell centres at whole numbers.
        const double gx = at.x / cell - 0.5 + reach;
        const double gy = at.y / cell - 0.5 + reach;
        if (!(gx >= 0 && gy >= 0 && gx < gridWidth - 1 && gy < gridHeight - 1)) {
            continue;
        }
        const int ix = static_cast<int>(gx);
        const int iy = static_cast<int>(gy);
        touchedX0 = std::min(touchedX0, ix);
        touchedX1 = std::max(touchedX1, ix + 1);
        touchedY0 = std::min(touchedY0, iy);
        touchedY1 = std::max(touchedY1, iy + 1);
        const double fx = gx - ix;
        const double fy = gy - iy;
        const double weight = point.weight * toWeight;
        float* top =
            &grid[static_cast<std::size_t>(iy) * gridStride + static_cast<std::size_t>(ix)];
        float* bottom = top + gridStride;
        top[0] += static_cast<float>(weight * (1 - fx) * (1 - fy));
        top[1] += static_cast<float>(weight * fx * (1 - fy));
        bottom[0] += static_cast<float>(weight * (1 - fx) * fy);
        bottom[1] += static_cast<float>(weight * fx * fy);
    }
    if (touchedX1 < 0) {
        return;
    }
    // The frame's cells a touched cell reaches: frame cell x sums grid cells x...x + 2 reach.
    const int x0 = std::max(0, touchedX0 - 2 * reach);
    const int x1 = std::min(width - 1, touchedX1);
    const int y0 = std::max(0, touchedY0 - 2 * reach);
    const int y1 = std::min(height - 1, touchedY1);
    if (x0 > x1 || y0 > y1) {
        return;
    }
    const auto boxWidth = static_cast<std::size_t>(x1 - x0 + 1);
    const auto boxHeight = static_cast<std::size_t>(y1 - y0 + 1);
    const std::size_t boxStride = (boxWidth + kBlock - 1) / kBlock * kBlock;
    const Kernel kernel = gaussian(reach, sigma);
    // Across, for the touched rows and the box's columns; then down, for the box's rows.
    const auto rows = static_cast<std::size_t>(touchedY1 - touchedY0 + 1);
    std::vector<float> across(boxStride * rows);
    for (std::size_t r = 0; r < rows; ++r) {
        blurLine(&grid[(static_cast<std::size_t>(touchedY0) + r) * gridStride +
                       static_cast<std::size_t>(x0)],
                 kernel, &across[r * boxStride], boxStride);
    }
    std::vector<float> sums(boxStride * boxHeight);
    for (std::size_t r = 0; r < boxHeight; ++r) {
        // Grid rows y...y + 2 reach, of which only the touched ones hold anything.
        blurColumns(across, boxStride, y0 + static_cast<int>(r) - touchedY0, static_cast<int>(rows),
                    kernel, &sums[r * boxStride]);
    }
    float peak = 0;
    for (std::size_t r = 0; r < boxHeight; ++r) {
        const float* line = &sums[r * boxStride];
        peak = std::max(peak, *std::max_element(line, line + boxWidth));
    }
    if (!(peak > 0)) {
        return;
    }
    const auto& colours = rampTable();
    const float toIndex = static_cast<float>(kRampSteps - 1) / peak;
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, static_cast<int>(boxWidth), static_cast<int>(boxHeight));
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    for (std::size_t y = 0; y < boxHeight; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * static_cast<std::size_t>(stride));
        const float* in = &sums[y * boxStride];
        for (std::size_t x = 0; x < boxWidth; ++x) {
            const auto index = static_cast<std::size_t>(std::max(0.0f, in[x] * toIndex + 0.5f));
            row[x] = colours[std::min(index, kRampSteps - 1)];
        }
    }
    cairo_surface_mark_dirty(surface);
    cairo_save(cr);
    cairo_scale(cr, cell, cell);
    // Whole cells from the frame's corner: the same samples as a picture of the whole frame,
    // clear beyond the box.
    cairo_set_source_surface(cr, surface, x0, y0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_paint_with_alpha(cr, alpha());
    cairo_restore(cr);
    cairo_surface_destroy(surface);
}

}  // namespace platform::components
