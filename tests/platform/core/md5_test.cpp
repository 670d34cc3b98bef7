/*
 * Compares md5Hex with fixed expected digests and checks that a byte vector and a string holding
 * equal bytes hash alike.
 */
#include "platform/core/md5.hpp"

#include <gtest/gtest.h>

using platform::core::md5Hex;

TEST(Md5, KnownDigestsInLowerCaseHex) {
    EXPECT_EQ(md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5Hex("The quick brown fox jumps over the lazy dog"),
              "9e107d9d372bb6826bd81d3542a419d6");
    EXPECT_EQ(md5Hex(std::vector<std::uint8_t>{0x00, 0xFF}), md5Hex(std::string("\0\xff", 2)));
}
