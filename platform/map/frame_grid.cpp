/*
 * Files rectangles in a uniform grid of square cells so that overlap queries visit only nearby
 * cells. reset sizes the grid over an area, clears every cell while keeping its storage, and only
 * ever grows cells_. insert files a rectangle in each cell between the cells of its two corners,
 * and the queries walk the same cells and test each item for intersection. Coordinates outside the
 * area clamp to the edge cells, so every rectangle maps into the grid.
 */
#include "platform/map/frame_grid.hpp"

#include <algorithm>
#include <cmath>

namespace platform::map {

namespace {

/// The grid never grows beyond this many cells a side, whatever the area asked for.
constexpr int kMaximumCells = 256;

int cellCount(double length, double cell) {
    const double count = std::ceil(length / cell);
    // For example, a length of 1000 with cells of 64 gives ceil(15.6) = 16 cells. A zero or NaN
    // length gives 1, and the count is capped at kMaximumCells.
    return count >= 1 ? static_cast<int>(std::min(count, double{kMaximumCells})) : 1;
}

/// The cell of `offset` along a side of `count` cells; outside (or not a number): the nearest
/// cell of the side.
int clampedCell(double offset, double cell, int count) {
    const double index = std::floor(offset / cell);
    // Written as a negation, this test sends negative offsets and NaN to cell 0.
    if (!(index >= 0)) {
        return 0;
    }
    return index < count - 1 ? static_cast<int>(index) : count - 1;
}

}  // namespace

void FrameGrid::reset(const graphics::Rect& area, double cell) {
    // A cell size of zero or less becomes 1, which also keeps the divisions in clampedCell finite.
    cell_ = cell > 0 ? cell : 1;
    origin_ = area.origin;
    columns_ = cellCount(area.width(), cell_);
    rows_ = cellCount(area.height(), cell_);
    const auto count = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
    // Cells past columns_ * rows_ are left from a larger grid: they are cleared and never indexed.
    if (cells_.size() < count) {
        cells_.resize(count);
    }
    for (auto& items : cells_) {
        items.clear();  // the storage stays for the next frame
    }
}

int FrameGrid::column(double x) const {
    return clampedCell(x - origin_.x, cell_, columns_);
}

int FrameGrid::row(double y) const {
    return clampedCell(y - origin_.y, cell_, rows_);
}

FrameGrid::Cells FrameGrid::cellsOf(const graphics::Rect& frame) const {
    return {column(frame.minX()), row(frame.minY()), column(frame.maxX()), row(frame.maxY())};
}

void FrameGrid::insert(const graphics::Rect& frame, std::uint32_t id, std::uint32_t kind) {
    // columns_ is zero only before the first reset, when cells_ is still empty.
    if (columns_ == 0) {
        return;
    }
    const Cells cells = cellsOf(frame);
    for (int y = cells.y0; y <= cells.y1; ++y) {
        for (int x = cells.x0; x <= cells.x1; ++x) {
            // A rectangle spanning several cells is filed in each of them, so a query may see it
            // more than once.
            cells_[static_cast<std::size_t>(y * columns_ + x)].push_back({frame, id, kind});
        }
    }
}

bool FrameGrid::overlapsAny(const graphics::Rect& frame) const {
    if (columns_ == 0) {
        return false;
    }
    const Cells cells = cellsOf(frame);
    for (int y = cells.y0; y <= cells.y1; ++y) {
        for (int x = cells.x0; x <= cells.x1; ++x) {
            const auto& items = cells_[static_cast<std::size_t>(y * columns_ + x)];
            // Seeing an item twice does not matter here, since the first hit returns.
            if (std::any_of(items.begin(), items.end(),
                            [&](const Item& item) { return item.frame.intersects(frame); })) {
                return true;
            }
        }
    }
    return false;
}

std::optional<std::uint32_t> FrameGrid::firstOverlapping(const graphics::Rect& frame,
                                                         std::uint32_t kind) const {
    std::optional<std::uint32_t> first;
    if (columns_ == 0) {
        return first;
    }
    const Cells cells = cellsOf(frame);
    for (int y = cells.y0; y <= cells.y1; ++y) {
        for (int x = cells.x0; x <= cells.x1; ++x) {
            for (const Item& item : cells_[static_cast<std::size_t>(y * columns_ + x)]) {
                // Keeping the minimum id makes the answer independent of the order in which cells
                // are visited and of any item seen twice.
                if (item.kind == kind && (!first || item.id < *first) &&
                    item.frame.intersects(frame)) {
                    first = item.id;
                }
            }
        }
    }
    return first;
}

}  // namespace platform::map
