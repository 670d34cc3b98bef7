#include "hosts/riridodori/frame_areas.hpp"

#include <algorithm>
#include <cmath>

namespace riri::host {

namespace {

using platform::graphics::Rect;

/// Areas closer than this (pixels) are drawn as one.
constexpr double kJoinGap = 16;

Rect joined(const Rect& a, const Rect& b) {
    const double x0 = std::min(a.minX(), b.minX());
    const double y0 = std::min(a.minY(), b.minY());
    return {x0, y0, std::max(a.maxX(), b.maxX()) - x0, std::max(a.maxY(), b.maxY()) - y0};
}

/// Whole pixels, so that no part of a pixel is left out.
Rect outward(const Rect& area) {
    const double x0 = std::floor(area.minX());
    const double y0 = std::floor(area.minY());
    return {x0, y0, std::ceil(area.maxX()) - x0, std::ceil(area.maxY()) - y0};
}

}  // namespace

std::vector<Rect> frameAreas(std::vector<Rect> areas, const Rect& frame) {
    std::vector<Rect> parts;
    for (const Rect& area : areas) {
        Rect part = outward(area).intersection(frame);
        if (part.isEmpty()) {
            continue;
        }
        // Joining may make a part reach others it did not before: join until none is near.
        for (bool merged = true; merged;) {
            merged = false;
            for (auto other = parts.begin(); other != parts.end(); ++other) {
                if (part.insetBy(-kJoinGap, -kJoinGap).intersects(*other)) {
                    part = joined(part, *other);
                    parts.erase(other);
                    merged = true;
                    break;
                }
            }
        }
        parts.push_back(part);
    }
    return parts;
}

}  // namespace riri::host
