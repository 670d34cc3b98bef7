#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/map/frame_grid.hpp"

namespace platform::map {
namespace {

using graphics::Rect;

struct Marker {
    Rect frame;
    std::uint32_t kind;
};

/// Greedy grouping as the map clusters: each marker joins the earliest group of its kind
/// whose first marker it overlaps, else starts one. `grid` picks how groups are found.
std::vector<std::uint32_t> groups(const std::vector<Marker>& markers, bool grid) {
    FrameGrid filed;
    filed.reset({0, 0, 400, 300}, 32);
    std::vector<Marker> founders;
    std::vector<std::uint32_t> result;
    for (const Marker& marker : markers) {
        std::optional<std::uint32_t> group;
        if (grid) {
            group = filed.firstOverlapping(marker.frame, marker.kind);
        } else {
            for (std::uint32_t i = 0; i < founders.size() && !group; ++i) {
                if (founders[i].kind == marker.kind && founders[i].frame.intersects(marker.frame)) {
                    group = i;
                }
            }
        }
        if (!group) {
            group = static_cast<std::uint32_t>(founders.size());
            founders.push_back(marker);
            filed.insert(marker.frame, *group, marker.kind);
        }
        result.push_back(*group);
    }
    return result;
}

/// Markers of two kinds, about a marker's size, over the area and beyond its edges.
std::vector<Marker> scattered(std::size_t count) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> x(-60, 460);
    std::uniform_real_distribution<double> y(-60, 360);
    std::uniform_real_distribution<double> side(4, 40);
    std::vector<Marker> markers;
    for (std::size_t i = 0; i < count; ++i) {
        const double s = side(random);
        markers.push_back({{x(random), y(random), s, s}, static_cast<std::uint32_t>(i % 2)});
    }
    return markers;
}

TEST(FrameGridTest, GroupsAreThoseOfTestingEveryPair) {
    const struct {
        const char* name;
        std::vector<Marker> markers;
        std::vector<std::uint32_t> expected;
    } cases[] = {
        // c overlaps b but not a, the group's first marker: it starts its own group.
        {"chain", {{{0, 0, 20, 20}, 0}, {{15, 0, 20, 20}, 0}, {{30, 0, 20, 20}, 0}}, {0, 0, 1}},
        // Touching edges is no overlap.
        {"touching", {{{0, 0, 20, 20}, 0}, {{20, 0, 20, 20}, 0}}, {0, 1}},
        // Another kind never joins.
        {"kinds", {{{0, 0, 20, 20}, 0}, {{5, 5, 20, 20}, 1}, {{6, 6, 20, 20}, 0}}, {0, 1, 0}},
        // The earliest group wins where a marker overlaps two, though another cell holds it.
        {"earliest", {{{40, 0, 20, 20}, 0}, {{0, 0, 20, 20}, 0}, {{15, 0, 30, 20}, 0}}, {0, 1, 0}},
        // Beyond the grid's area (filed at its edges), and across a cell's border.
        {"outside",
         {{{-500, -500, 20, 20}, 0}, {{-490, -495, 20, 20}, 0}, {{990, 10, 20, 20}, 0}},
         {0, 0, 1}},
        {"border", {{{20, 20, 20, 20}, 0}, {{35, 35, 20, 20}, 0}}, {0, 0}},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(groups(test.markers, true), test.expected) << test.name;
        EXPECT_EQ(groups(test.markers, false), test.expected) << test.name;
    }
    const auto markers = scattered(600);
    const auto byGrid = groups(markers, true);
    EXPECT_EQ(byGrid, groups(markers, false));
    EXPECT_GT(*std::max_element(byGrid.begin(), byGrid.end()), 20u);  // not one big group
}

TEST(FrameGridTest, OverlapsAnyAgreesWithTestingEveryFrameAndResetEmpties) {
    const auto markers = scattered(400);
    FrameGrid grid;
    grid.reset({0, 0, 400, 300}, 32);
    std::vector<Rect> shown;
    for (const Marker& marker : markers) {
        bool overlaps = false;
        for (const Rect& other : shown) {
            overlaps = overlaps || other.intersects(marker.frame);
        }
        ASSERT_EQ(grid.overlapsAny(marker.frame), overlaps);
        if (!overlaps || marker.kind == 0) {
            shown.push_back(marker.frame);
            grid.insert(marker.frame, 0);
        }
    }
    grid.reset({0, 0, 100, 100}, 32);  // smaller: cells reused, all empty
    EXPECT_FALSE(grid.overlapsAny({-1000, -1000, 3000, 3000}));
}

}  // namespace
}  // namespace platform::map
