#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/graphics/geometry.hpp"

namespace platform::map {

/// Rectangles in the map view's points filed by the cells of a square grid that they cover,
/// so that finding those a rectangle overlaps looks at its neighbourhood only, not at every
/// rectangle filed. The grid spans an area (the view and a margin); a rectangle beyond it is
/// filed in the cells at its edge, so no overlap is ever missed. Its storage is kept from one
/// frame to the next.
class FrameGrid {
  public:
    /// Empties the grid and spans it over `area` with square cells of `cell` points.
    void reset(const graphics::Rect& area, double cell);
    /// Files `frame` under `id`, among the rectangles of `kind`.
    void insert(const graphics::Rect& frame, std::uint32_t id, std::uint32_t kind = 0);
    /// Whether a filed rectangle overlaps `frame` (by more than an edge).
    bool overlapsAny(const graphics::Rect& frame) const;
    /// The lowest id among the rectangles of `kind` that overlap `frame`.
    std::optional<std::uint32_t> firstOverlapping(const graphics::Rect& frame,
                                                  std::uint32_t kind) const;

  private:
    struct Item {
        graphics::Rect frame;
        std::uint32_t id;
        std::uint32_t kind;
    };
    struct Cells {
        int x0;
        int y0;
        int x1;
        int y1;
    };
    Cells cellsOf(const graphics::Rect& frame) const;
    int column(double x) const;
    int row(double y) const;

    graphics::Point origin_;
    double cell_ = 1;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<std::vector<Item>> cells_;
};

}  // namespace platform::map
