// Which positions a place search may search around.
#include <gtest/gtest.h>

#include <limits>

#include "search/place_search_answer.hpp"

namespace riri {
namespace {

// A coordinate is usable only when both parts are finite and it is not exactly (0, 0). NaN or
// infinity in either part rejects it, while negative values such as -33.4, -70.6 pass.
TEST(PlaceSearchAnswer, OnlyARealPositionIsSearchedAround) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        platform::location::Coordinate coordinate;
        bool usable;
    } cases[] = {
        {{41.9, 12.5}, true}, {{-33.4, -70.6}, true}, {{0, 0}, false},       {{nan, 12.5}, false},
        {{41.9, nan}, false}, {{inf, 12.5}, false},   {{41.9, -inf}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlaceSearchAnswer::usableCoordinate(c.coordinate), c.usable)
            << c.coordinate.latitude << ", " << c.coordinate.longitude;
    }
}

}  // namespace
}  // namespace riri
