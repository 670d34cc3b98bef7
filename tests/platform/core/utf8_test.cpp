#include "platform/core/utf8.hpp"

#include <gtest/gtest.h>

#include <string>

using platform::core::decodeUtf8Sequence;

TEST(Utf8, DecodesOneCharacterOrRefusesTheBytes) {
    struct Case {
        std::string bytes;
        std::size_t length;  // 0: refused
        std::uint32_t codePoint;
    };
    const Case cases[] = {
        {"a", 1, 'a'},
        {"\xC3\xA8x", 2, 0xE8},            // è, followed by more text
        {"\xE2\x82\xAC", 3, 0x20AC},       // €
        {"\xF0\x9F\x8C\x8B", 4, 0x1F30B},  // volcano
        {"\xEF\xBF\xBF", 3, 0xFFFF},       // valid UTF-8; XML callers refuse it themselves
        {"", 0, 0},
        {"\xC3", 0, 0},              // truncated
        {"\xC0\xAF", 0, 0},          // overlong "/"
        {"\xE0\x80\xAF", 0, 0},      // overlong, three bytes
        {"\xED\xA0\x80", 0, 0},      // surrogate
        {"\xF4\x90\x80\x80", 0, 0},  // above U+10FFFF
        {"\x80", 0, 0},              // continuation byte first
        {"\xE2\x28\xA1", 0, 0},      // bad continuation
    };
    for (const Case& c : cases) {
        const auto sequence = decodeUtf8Sequence(c.bytes);
        if (c.length == 0) {
            EXPECT_FALSE(sequence) << ::testing::PrintToString(c.bytes);
        } else {
            ASSERT_TRUE(sequence) << ::testing::PrintToString(c.bytes);
            EXPECT_EQ(sequence->length, c.length);
            EXPECT_EQ(sequence->codePoint, c.codePoint);
        }
    }
}
