#include "platform/map/callout_placement.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

namespace platform::map {

namespace {

/// Room kept between the callout and the map's edges or a view over the map.
constexpr double kMargin = 4;
/// Gap between the callout and the top of its marker.
constexpr double kAboveMarker = 4;
/// How far in from the callout's ends the marker must stand, for it to point at the marker.
constexpr double kPointerInset = 16;

class Placer {
  public:
    Placer(graphics::Size size, const graphics::Rect& marker, const CalloutRoom& room)
        : size_(size),
          marker_(marker),
          room_(room),
          usable_(room.area.insetBy(kMargin, kMargin)),
          inset_(std::min(kPointerInset, size.width / 2)) {}

    /// The left edge of a callout that stands clear with the content moved by (dx, dy), nearest
    /// to centred over the marker; none when no place clears it.
    std::optional<double> clearX(double dx, double dy) const {
        const graphics::Rect moved = marker_.offsetBy(dx, dy);
        const double top = moved.minY() - kAboveMarker - size_.height;
        if (top < usable_.minY() - 1e-9 || top + size_.height > usable_.maxY() + 1e-9 ||
            !usable_.contains({moved.midX(), moved.midY()})) {
            return std::nullopt;
        }
        for (const auto& cover : room_.covered) {
            if (cover.contains({moved.midX(), moved.midY()})) {
                return std::nullopt;  // the marker itself would be hidden
            }
        }
        const double low = std::max(usable_.minX(), moved.midX() - size_.width + inset_);
        const double high = std::min(usable_.maxX() - size_.width, moved.midX() - inset_);
        if (low > high + 1e-9) {
            return std::nullopt;
        }
        const double preferred = moved.midX() - size_.width / 2;
        std::vector<double> candidates{std::clamp(preferred, low, high), low, high};
        std::vector<std::pair<double, double>> forbidden;
        for (const auto& cover : room_.covered) {
            if (cover.maxY() + kMargin <= top || cover.minY() - kMargin >= top + size_.height) {
                continue;
            }
            const double from = cover.minX() - kMargin - size_.width;
            const double to = cover.maxX() + kMargin;
            forbidden.emplace_back(from, to);
            candidates.push_back(std::clamp(from, low, high));
            candidates.push_back(std::clamp(to, low, high));
        }
        std::optional<double> best;
        for (const double x : candidates) {
            const bool blocked = std::any_of(
                forbidden.begin(), forbidden.end(),
                [&](const auto& f) { return x > f.first + 1e-9 && x < f.second - 1e-9; });
            if (!blocked && (!best || std::abs(x - preferred) < std::abs(*best - preferred))) {
                best = x;
            }
        }
        return best;
    }

    graphics::Rect frameAt(double x, double dy) const {
        return {x, marker_.minY() + dy - kAboveMarker - size_.height, size_.width, size_.height};
    }

    /// The moves worth trying: those that bring an edge of the callout, in one of its places
    /// over the marker, against an edge of the area or of a covered view.
    std::vector<std::pair<double, double>> moves() const {
        const double mid = marker_.midX();
        const double bottom = marker_.minY() - kAboveMarker;
        std::vector<double> across{0, usable_.minX() + inset_ - mid, usable_.maxX() - inset_ - mid};
        std::vector<double> down{0, usable_.minY() + size_.height - bottom,
                                 usable_.maxY() - bottom};
        for (const auto& cover : room_.covered) {
            across.push_back(cover.minX() - kMargin - inset_ - mid);
            across.push_back(cover.maxX() + kMargin + inset_ - mid);
            down.push_back(cover.minY() - kMargin - bottom);
            down.push_back(cover.maxY() + kMargin + size_.height - bottom);
        }
        std::vector<std::pair<double, double>> out;
        for (const double dx : across) {
            for (const double dy : down) {
                out.emplace_back(dx, dy);
            }
        }
        return out;
    }

    /// Where the callout stood before it knew of covering views: over the marker, kept
    /// inside the area sideways.
    graphics::Rect plain() const {
        const double x = std::clamp(marker_.midX() - size_.width / 2, usable_.minX(),
                                    std::max(usable_.minX(), usable_.maxX() - size_.width));
        return frameAt(x, 0);
    }

  private:
    graphics::Size size_;
    graphics::Rect marker_;
    const CalloutRoom& room_;
    graphics::Rect usable_;
    double inset_;
};

}  // namespace

CalloutPlacement placeCallout(graphics::Size size, const graphics::Rect& marker,
                              const CalloutRoom& room, bool mayPan) {
    const Placer placer(size, marker, room);
    if (const auto x = placer.clearX(0, 0)) {
        return {placer.frameAt(*x, 0), {0, 0}};
    }
    if (mayPan) {
        std::optional<CalloutPlacement> best;
        double shortest = 0;
        for (const auto& [dx, dy] : placer.moves()) {
            const auto x = placer.clearX(dx, dy);
            const double length = std::hypot(dx, dy);
            if (x && (!best || length < shortest)) {
                best = CalloutPlacement{placer.frameAt(*x, dy), {dx, dy}};
                shortest = length;
            }
        }
        if (best) {
            return *best;
        }
    }
    return {placer.plain(), {0, 0}};
}

}  // namespace platform::map
