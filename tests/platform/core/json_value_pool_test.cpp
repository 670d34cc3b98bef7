#include <gtest/gtest.h>

#include <string>

#include "platform/core/json_value.hpp"
#include "tests/support/resident_memory.hpp"

using platform::core::JsonValue;

namespace {

/// A JSON array of long texts, `bytes` long in all, in a buffer with the parser's padding spare.
std::string textsArray(std::size_t bytes) {
    const std::string element = "\"" + std::string(4094, 'x') + "\"";
    std::string json;
    json.reserve(bytes + element.size() + JsonValue::kParsePadding);
    json = "[";
    while (json.size() < bytes) {
        json += element;
        json += ',';
    }
    json.back() = ']';
    return json;
}

TEST(JsonValuePool, HandsBackTheBuffersOfATextOverThePoolsLimitBelowTheMappedSize) {
    if (riri::test::allocatorKeepsFreedMemory()) {
        GTEST_SKIP() << "the sanitizer's allocator keeps freed memory resident";
    }
    // Twice: glibc raises its threshold for mapped blocks after the first is freed, so the
    // second text's buffers come from the heap, where freeing alone leaves them resident.
    const std::string text = textsArray(JsonValue::kPooledCapacity * 3);
    const std::size_t start = riri::test::residentBytes();
    ASSERT_TRUE(JsonValue::parseBuffer(text));
    ASSERT_TRUE(JsonValue::parseBuffer(text));
    EXPECT_LT(riri::test::residentBytes(), start + text.size() / 4);
}

}  // namespace

// The pool reuses parsers and documents; the buffers of a text beyond its size limit must not
// stay with it once the text's values are gone.
TEST(JsonValuePool, ReleasesTheBuffersOfAHugeText) {
    if (riri::test::allocatorKeepsFreedMemory()) {
        GTEST_SKIP() << "the sanitizer's allocator keeps freed memory resident";
    }
    // Warm the pool and the allocator with a text of ordinary size first.
    const std::string small = textsArray(std::size_t{1} << 20);
    ASSERT_TRUE(JsonValue::parseBuffer(small));
    const std::size_t start = riri::test::residentBytes();
    ASSERT_GT(start, 0u);

    // Larger than the pool's limit and than glibc's largest threshold for mapped blocks, so
    // that what is freed goes back to the system at once.
    const std::size_t hugeSize = JsonValue::kPooledCapacity + (std::size_t{24} << 20);
    {
        const std::string huge = textsArray(hugeSize);
        const auto value = JsonValue::parseBuffer(huge);
        ASSERT_TRUE(value && value->isArray());
        // The text and the parsed copy of its strings are both resident now.
        EXPECT_GT(riri::test::residentBytes(), start + hugeSize);
    }
    EXPECT_LT(riri::test::residentBytes(), start + hugeSize / 8);

    // Ordinary texts still parse after that.
    EXPECT_TRUE(JsonValue::parseBuffer(small));
}
