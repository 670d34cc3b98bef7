#include "platform/map/callout_placement.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace platform::map {
namespace {

using graphics::Rect;

bool touches(const Rect& a, const Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

// A phone map under a bar at the top, with the floating buttons at the right.
const Rect kMap{0, 0, 390, 761};
const Rect kToolbar{0, 0, 390, 91};
const Rect kButtons{329, 258, 53, 249};

TEST(CalloutPlacement, ACalloutStandsClearOfWhatIsOverTheMapMovingTheMapTheShortestWay) {
    struct Case {
        const char* name;
        graphics::Size size;
        Rect marker;
        bool mayPan;
        /// The move expected: none, or which way.
        double panX, panY;
    };
    const Case cases[] = {
        {"room where it stands", {200, 52}, {100, 600, 20, 20}, true, 0, 0},
        {"a narrow one slides left of the buttons", {120, 36}, {280, 400, 20, 20}, true, 0, 0},
        {"a wide one across the buttons: the map moves up",
         {352, 52},
         {196, 392, 20, 20},
         true,
         0,
         -1},
        {"under the toolbar: the map moves down", {200, 52}, {100, 100, 20, 20}, true, 0, 1},
        {"at the left edge: the map moves right", {200, 52}, {-8, 600, 20, 20}, true, 1, 0},
    };
    const CalloutRoom room{kMap, {kToolbar, kButtons}};
    for (const auto& c : cases) {
        const auto placed = placeCallout(c.size, c.marker, room, c.mayPan);
        const Rect marker = c.marker.offsetBy(placed.pan.x, placed.pan.y);
        EXPECT_FALSE(touches(placed.frame, kToolbar) || touches(placed.frame, kButtons)) << c.name;
        EXPECT_TRUE(placed.frame.minX() >= kMap.minX() && placed.frame.maxX() <= kMap.maxX())
            << c.name;
        EXPECT_LE(placed.frame.maxY(), marker.minY()) << c.name << ": above its marker";
        EXPECT_TRUE(marker.midX() > placed.frame.minX() && marker.midX() < placed.frame.maxX())
            << c.name << ": points at its marker";
        EXPECT_EQ(placed.pan.x == 0 ? 0 : std::copysign(1.0, placed.pan.x), c.panX) << c.name;
        EXPECT_EQ(placed.pan.y == 0 ? 0 : std::copysign(1.0, placed.pan.y), c.panY) << c.name;
    }
    // Up by as little as clears the buttons, not down past them.
    const auto wide = placeCallout({352, 52}, {196, 392, 20, 20}, room, true);
    EXPECT_NEAR(wide.frame.maxY(), kButtons.minY() - 4, 0.5);
}

TEST(CalloutPlacement, WithoutRoomOrLeaveToMoveItStandsOverItsMarkerInsideTheMap) {
    // Laid out again after the person moved the map: it may not move the map back.
    const CalloutRoom room{kMap, {kToolbar, kButtons}};
    const auto kept = placeCallout({352, 52}, {196, 392, 20, 20}, room, false);
    EXPECT_EQ(kept.pan.x, 0);
    EXPECT_EQ(kept.pan.y, 0);
    EXPECT_EQ(kept.frame, (Rect{30, 336, 352, 52}));

    // A view over the whole map leaves no room: the map stays.
    const CalloutRoom full{kMap, {kMap}};
    const auto covered = placeCallout({200, 52}, {100, 400, 20, 20}, full, true);
    EXPECT_EQ(covered.pan.x, 0);
    EXPECT_EQ(covered.pan.y, 0);
    EXPECT_EQ(covered.frame, (Rect{10, 344, 200, 52}));
}

}  // namespace
}  // namespace platform::map
