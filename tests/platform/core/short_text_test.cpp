#include <gtest/gtest.h>

#include <string>

#include "platform/core/short_text.hpp"

namespace platform::core {
namespace {

TEST(ShortText, EveryByteOfEveryLengthCounts) {
    // Each length reads the texts in differently sized pieces; a difference in any one byte,
    // at either end or in the overlap of two pieces, must show.
    for (std::size_t size = 0; size <= 40; ++size) {
        std::string a;
        for (std::size_t i = 0; i < size; ++i) {
            a.push_back(static_cast<char>('a' + i % 26));
        }
        const std::string same = a;
        EXPECT_TRUE(sameShortText(a.data(), same.data(), size)) << size;
        for (std::size_t at = 0; at < size; ++at) {
            std::string other = a;
            other[at] = '#';
            EXPECT_FALSE(sameShortText(a.data(), other.data(), size)) << size << " at " << at;
        }
    }
}

}  // namespace
}  // namespace platform::core
