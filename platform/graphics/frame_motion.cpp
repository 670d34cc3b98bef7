/*
 * Keeps one process-wide record of motion under a mutex. Either note marks it moving; the
 * whole-frame note, or one area too many, makes it whole and drops the areas. Areas are kept as
 * device-pixel bounding boxes, and take hands the record over and resets it.
 */
#include "platform/graphics/frame_motion.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <utility>

#include "platform/graphics/graphics_context.hpp"

namespace platform::graphics::FrameMotion {
namespace {

/// Beyond this many areas the frame is as good as whole: they are not kept apart.
constexpr std::size_t kMostAreas = 32;

struct Notes {
    std::mutex mutex;
    Noted noted;
};

Notes& notes() {
    static Notes shared;
    return shared;
}

}  // namespace

void note() {
    auto& shared = notes();
    std::lock_guard lock(shared.mutex);
    // Calm becomes 0: the next frame is needed at once, and the minimum below keeps it 0 for later
    // notes.
    shared.noted.moving = true;
    shared.noted.whole = true;
    shared.noted.areas.clear();
    shared.noted.calmSeconds = 0;
}

void note(const GraphicsContext& context, const Rect& area, double calmSeconds) {
    // The corners in device pixels, so that a rotated or scaled space is covered too.
    cairo_t* cr = context.cairo();
    // A NaN coordinate never wins a comparison, so the bound stays infinite and the whole frame is
    // noted below.
    double left = std::numeric_limits<double>::infinity();
    double top = std::numeric_limits<double>::infinity();
    double right = -std::numeric_limits<double>::infinity();
    double bottom = -std::numeric_limits<double>::infinity();
    for (const auto& [x0, y0] :
         {std::pair{area.minX(), area.minY()}, std::pair{area.maxX(), area.minY()},
          std::pair{area.minX(), area.maxY()}, std::pair{area.maxX(), area.maxY()}}) {
        double x = x0;
        double y = y0;
        // All four corners are mapped, because under a rotation any of them can be the extreme
        // one.
        cairo_user_to_device(cr, &x, &y);
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
    if (!(std::isfinite(left) && std::isfinite(top) && std::isfinite(right) &&
          std::isfinite(bottom))) {
        note();
        return;
    }
    // Whole pixels, so that antialiased edges are inside.
    const Rect pixels{std::floor(left), std::floor(top), std::ceil(right) - std::floor(left),
                      std::ceil(bottom) - std::floor(top)};
    auto& shared = notes();
    std::lock_guard lock(shared.mutex);
    // The first note since a take sets calm from its own value, clamped at zero; later notes keep
    // the shortest, so calms of 0.5 and then 2 leave 0.5.
    shared.noted.calmSeconds = shared.noted.moving ? std::min(shared.noted.calmSeconds, calmSeconds)
                                                   : std::max(0.0, calmSeconds);
    shared.noted.moving = true;
    // Areas are ignored once the record is whole, though calm was still updated above.
    if (shared.noted.whole) {
        return;
    }
    // The 33rd area turns the record whole.
    if (shared.noted.areas.size() >= kMostAreas) {
        shared.noted.whole = true;
        shared.noted.areas.clear();
        return;
    }
    shared.noted.areas.push_back(pixels);
}

Noted take() {
    auto& shared = notes();
    std::lock_guard lock(shared.mutex);
    // Returning the notes and leaving a fresh record happen under one lock, so no note lands
    // between the two.
    return std::exchange(shared.noted, Noted{});
}

}  // namespace platform::graphics::FrameMotion
