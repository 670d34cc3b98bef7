#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/core/json_value.hpp"

using platform::core::JsonValue;

namespace {

/// The compact texts of the elements that readArrayInParts hands over, and the number of
/// parts; none when it declines the text.
struct PartsRead {
    std::vector<std::string> elements;
    std::size_t parts = 0;
};

std::optional<PartsRead> readInParts(const std::string& text, std::size_t partBytes) {
    PartsRead read;
    std::string buffer = text;
    const bool whole = JsonValue::readArrayInParts(
        buffer, partBytes, [&](const JsonValue& part, std::size_t readBytes) {
            ++read.parts;
            // Read in place: the text around the part is whole again by now.
            EXPECT_EQ(buffer, text);
            EXPECT_LE(readBytes, text.size());
            part.forEachElement(
                [&](const JsonValue& element) { read.elements.push_back(element.toJsonString()); });
        });
    EXPECT_EQ(buffer, text);
    if (!whole) {
        return std::nullopt;
    }
    return read;
}

std::vector<std::string> readWhole(const std::string& text) {
    std::vector<std::string> elements;
    if (const auto value = JsonValue::parse(text)) {
        value->forEachElement(
            [&](const JsonValue& element) { elements.push_back(element.toJsonString()); });
    }
    return elements;
}

std::string objectsArray(int count, const std::string& text) {
    std::string json = "[";
    for (int i = 0; i < count; ++i) {
        json += (i == 0 ? "" : " ,\n ") + std::string(R"({"i":)") + std::to_string(i) +
                R"(,"t":")" + text + R"(","o":{"x":[1,{}]}})";
    }
    return json + "]";
}

}  // namespace

// Whatever the part size, a text read in parts yields the whole text's elements in order.
TEST(JsonValueParts, YieldTheElementsOfTheWholeText) {
    const std::string plain = objectsArray(200, "abc");
    // A cut after a "}" and a "," that lie inside texts proves wrong and is declined.
    const std::string tricky = objectsArray(200, R"(q},{\"i\":-1},{)");
    for (const std::string* text : {&plain, &tricky}) {
        for (const std::size_t partBytes : {1u, 50u, 700u, 100000u}) {
            SCOPED_TRACE(std::to_string(partBytes));
            const auto read = readInParts(*text, partBytes);
            if (text == &tricky && !read) {
                continue;  // declined: the text is then read whole
            }
            ASSERT_TRUE(read);
            EXPECT_EQ(read->elements, readWhole(*text));
            if (text == &plain && partBytes < 700) {
                EXPECT_GT(read->parts, 10u);
            }
        }
    }
}

// Texts that are not one well-formed array are declined, even when every part alone would be.
TEST(JsonValueParts, DeclineWhatIsNotOneWellFormedArray) {
    const std::string objects = objectsArray(30, "abc");
    for (const std::string& text : {
             std::string(R"({"a":1})"),
             objects.substr(0, objects.size() - 1),           // no closing bracket
             objects.substr(0, objects.size() - 1) + ",]",    // a trailing comma
             objects.substr(0, objects.size() - 1) + ",  ]",  // the same with spaces
             objects + " x",                                  // something after the array
             "x" + objects,
             objects.substr(0, objects.size() - 1) + R"(,{"b":"\xff"}])",  // not UTF-8
         }) {
        EXPECT_FALSE(readInParts(text, 40)) << text.substr(text.size() - 20);
    }
    const auto empty = readInParts(" [ ] ", 40);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->elements.empty());
}
