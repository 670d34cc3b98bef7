/*
 * Checks how TileLoadQueue chooses which wanted tiles start, and how it backs off after failures.
 * With a view set, start fills six places in a fixed order: the view's level first, tiles on show
 * before those beside, nearest the middle first, then coarser levels, with finer ones last.
 * Without a view, the wanted order holds. end frees a place only for a load that start handed out,
 * and failed delays the tile's next want by a back-off that doubles until arrived resets it.
 */
#include "platform/map/tile_load_queue.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace platform::map {
namespace {

using Key = TileLoadQueue::Key;

std::vector<Key> started(TileLoadQueue& queue) {
    std::vector<Key> keys;
    for (const auto& load : queue.start()) {
        keys.push_back(load.key);
    }
    return keys;
}

TEST(TileLoadQueueTest, TheViewsTilesOnShowGoFirstNearestItsMiddleThenCoarserThenFiner) {
    // A tall view of level 4 around the world's middle, where tiles 7 and 8 of 16 meet.
    const double side = kMapWorldSize / 16;
    // In level-4 tile sides, the view spans x 7.5 to 8.5 and y 6 to 10.5, with its middle at (8,
    // 8.25). Tile 8,10 reaches into it, but 6,8 ends at x 7, so 6,8 is off screen even though its
    // centre is nearer.
    const MapRect visible{{7.5 * side, 6 * side}, {side, 4.5 * side}};
    const std::vector<Key> wanted{{8, 8, 5}, {0, 8, 4}, {4, 4, 3}, {6, 8, 4},
                                  {7, 7, 4}, {1, 1, 2}, {8, 8, 4}, {8, 10, 4}};
    TileLoadQueue queue;
    queue.setView(TileLoadQueue::View{4, visible});
    for (const Key& key : wanted) {
        queue.want(key, {});
    }
    // Six places: the view's level, the tiles on show first (8,10 at its foot before 6,8
    // beside it, off the screen though nearer), nearest its middle first; then coarser.
    const auto first = queue.start();
    std::vector<Key> keys;
    for (const auto& load : first) {
        keys.push_back(load.key);
    }
    EXPECT_EQ(keys, (std::vector<Key>{
                        {8, 8, 4}, {7, 7, 4}, {8, 10, 4}, {6, 8, 4}, {0, 8, 4}, {4, 4, 3}}));
    EXPECT_TRUE(started(queue).empty()) << "no place is free";
    // This key matches first[0] but carries 0 as its second field, and end refuses it: an answer
    // is matched to the load that start handed out, not to the key alone.
    EXPECT_FALSE(queue.end({{8, 8, 4}, 0})) << "an earlier load's answer ends nothing";
    ASSERT_TRUE(queue.end(first[0]));
    ASSERT_TRUE(queue.end(first[1]));
    // Two places are freed: the coarser 1,1,2 goes before the finer 8,8,5.
    EXPECT_EQ(started(queue), (std::vector<Key>{{1, 1, 2}, {8, 8, 5}})) << "the finer level last";

    TileLoadQueue unseen;
    for (const Key& key : wanted) {
        unseen.want(key, {});
    }
    // Without setView, the first six wanted start in the order they were wanted.
    EXPECT_EQ(started(unseen), std::vector<Key>(wanted.begin(), wanted.begin() + 6))
        << "without a view, in the order wanted";
}

TEST(TileLoadQueueTest, AFailedTileWaitsOutABackOffThatGrowsUntilItArrives) {
    const Key tile{3, 4, 5};
    const core::Date start{1'000};
    TileLoadQueue queue;
    const auto failAt = [&](double seconds) {
        // Each want carries the time it is asked. A tile still in back-off at that time is not
        // queued, which askedAt reads through empty().
        queue.want(tile, start.addingSeconds(seconds));
        const auto loads = queue.start();
        ASSERT_EQ(loads.size(), 1u) << "asked at " << seconds << " s";
        ASSERT_TRUE(queue.end(loads.front()));
        queue.failed(tile, start.addingSeconds(seconds));
    };
    const auto askedAt = [&](double seconds) {
        queue.want(tile, start.addingSeconds(seconds));
        return !queue.empty();
    };
    const double first = TileLoadQueue::kFirstBackOffSeconds;
    failAt(0);
    EXPECT_FALSE(askedAt(0.1));
    EXPECT_FALSE(askedAt(first - 0.1));
    // Failures at 0, first and 3·first give waits of first, 2·first and 4·first.
    failAt(first);
    EXPECT_FALSE(askedAt(first + 2 * first - 0.1)) << "the second wait is twice the first";
    failAt(3 * first);
    EXPECT_FALSE(askedAt(3 * first + 4 * first - 0.1));

    // Once it arrives, a later failure waits the first back-off again.
    queue.want(tile, start.addingSeconds(7 * first));
    const auto load = queue.start().front();
    ASSERT_TRUE(queue.end(load));
    queue.arrived(tile);
    // After arrived, the back-off is the first one again, so a failure at 8·first is asked again
    // at 9·first.
    failAt(8 * first);
    EXPECT_TRUE(askedAt(9 * first));
}

}  // namespace
}  // namespace platform::map
