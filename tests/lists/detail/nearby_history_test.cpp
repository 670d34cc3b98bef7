// The toast that sums up an event's past nearby.
#include <gtest/gtest.h>

#include "lists/detail/nearby_history.hpp"
#include "tests/lists/detail/detail_fixture.hpp"

namespace riri::testing {
namespace {

std::shared_ptr<const INGVEvent> pastEvent(double secondsSince1970) {
    auto event = DetailEvent::make();
    event->timestamp = platform::core::Date{secondsSince1970};
    return event;
}

TEST_F(DetailTest, NearbyHistorySummaryNamesTheOldestDateOrSaysNothing) {
    const auto found = NearbyHistory::summary({pastEvent(1.6e9), pastEvent(1.4e9)}, true);
    ASSERT_TRUE(found);
    EXPECT_NE(found->find("radius 50km"), std::string::npos) << *found;
    EXPECT_NE(found->find("2014"), std::string::npos) << "the oldest event's year: " << *found;
    EXPECT_NE(NearbyHistory::summary({}, false)->find("radius 31mi"), std::string::npos);

    // Without an oldest event to date, the text would read "from  to ...": no toast instead.
    EXPECT_EQ(NearbyHistory::summary({pastEvent(1.6e9), nullptr}, true), std::nullopt);
}

}  // namespace
}  // namespace riri::testing
