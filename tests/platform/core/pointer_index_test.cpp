/*
 * Tests PointerIndex, which maps object addresses to positions and keeps the first position
 * offered for each address. It covers growth over 5000 inserts, lookups of unknown and null
 * pointers, clearing and reuse, and an empty or only reserved index.
 */
#include "platform/core/pointer_index.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace platform::core {
namespace {

TEST(PointerIndexTest, KeepsTheFirstPositionOfEachObjectAcrossGrowth) {
    // Enough objects to grow the table many times, each offered twice.
    std::vector<std::unique_ptr<int>> objects;
    for (int i = 0; i < 5000; ++i) {
        objects.push_back(std::make_unique<int>(i));
    }
    PointerIndex<int> index;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        EXPECT_TRUE(index.insert(objects[i].get(), i));
        // Offering i + 1 after i must be refused and must leave i stored, as the finds below
        // confirm.
        EXPECT_FALSE(index.insert(objects[i].get(), i + 1)) << "a second offer is refused";
    }
    ASSERT_EQ(index.size(), objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        ASSERT_EQ(index.find(objects[i].get()), i);
    }
    const int stranger = 0;
    EXPECT_FALSE(index.contains(&stranger));
    EXPECT_FALSE(index.contains(nullptr));

    index.clear();
    EXPECT_TRUE(index.empty());
    EXPECT_FALSE(index.contains(objects.front().get()));
    EXPECT_TRUE(index.insert(objects.front().get(), 7));
    EXPECT_EQ(index.find(objects.front().get()), 7u);
}

TEST(PointerIndexTest, AnEmptyIndexFindsNothing) {
    PointerIndex<int> index;
    const int value = 1;
    EXPECT_FALSE(index.find(&value));
    // Reserving capacity adds no entries, so lookups and size stay as in an empty index.
    index.reserve(100);
    EXPECT_FALSE(index.find(&value));
    EXPECT_EQ(index.size(), 0u);
}

}  // namespace
}  // namespace platform::core
