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

// A record the parser cannot hold costs that record alone when the list is read in parts too.
TEST(JsonValueParts, LeaveOutARecordThatCannotBeRead) {
    const std::string objects = objectsArray(30, "abc");
    std::string text = objects;
    const std::string bad = R"({"i":99,"m":1e999},)";
    text.insert(text.find(R"({"i":15,)"), bad);
    for (const std::size_t partBytes : {std::size_t{1}, std::size_t{64}, std::size_t{100000}}) {
        SCOPED_TRACE(partBytes);
        const auto read = readInParts(text, partBytes);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->elements, readWhole(objects));
    }
}

// An envelope's list is read in parts and the rest of the envelope whole; texts that are not
// such an envelope are declined, to be read whole.
TEST(JsonValueParts, ReadAnEnvelopesListInParts) {
    // Records that nest objects: a "}" and a "," inside a record is no place to cut. (A record
    // holding a list of objects is declined, and read whole.)
    std::string objects = "[";
    for (int i = 0; i < 200; ++i) {
        objects += (i == 0 ? "" : ", ") + std::string(R"({"i":{"n":)") + std::to_string(i) +
                   R"(},"t":"]},[{","o":[{"x":1},7],"p":{"q":{}},"r":1})";
    }
    objects += "]";
    // What follows the list decides where its end is looked for first: the text's last "]"
    // is the list's own, or lies in a later member, array or text.
    const struct {
        std::string tail;
        std::string rest;
    } envelopes[] = {
        {R"( ,"n":[2]} )", R"(,"n":[2]})"},
        {R"( ,"n":2} )", R"(,"n":2})"},
        {R"( ,"t":"]"} )", R"(,"t":"]"})"},
        {R"(,"t":"a],[{\"b\":[]}]"} )", R"(,"t":"a],[{\"b\":[]}]"})"},
        {" } ", "}"},
    };
    for (const auto& [tail, restAfterList] : envelopes) {
        SCOPED_TRACE(tail);
        const std::string envelope =
            R"( {"error":{"code":0,"t":"\"result\":[1]"}, "result" : )" + objects + tail;
        std::string buffer = envelope;
        std::vector<std::string> elements;
        std::size_t parts = 0;
        const auto rest = JsonValue::readMemberArrayInParts(
            buffer, "result", 700, [&](const JsonValue& part, std::size_t) {
                ++parts;
                EXPECT_EQ(buffer, envelope);
                part.forEachElement(
                    [&](const JsonValue& element) { elements.push_back(element.toJsonString()); });
            });
        ASSERT_TRUE(rest);
        EXPECT_EQ(rest->toJsonString(),
                  R"({"error":{"code":0,"t":"\"result\":[1]"},"result":[])" + restAfterList);
        EXPECT_EQ(elements, readWhole(objects));
        EXPECT_GT(parts, 10u);
        EXPECT_EQ(buffer, envelope);
    }

    for (const std::string& text : {
             objects,                                                    // no envelope
             R"({"results":)" + objects + "}",                           // no such member
             std::string(R"({"result":{"a":1}})"),                       // not a list
             R"({"result":)" + objects + ",}",                           // malformed after it
             R"({"result":)" + objects.substr(0, 500) + "}",             // a list cut short
             R"({"result":)" + objects.substr(0, 500) + R"(,"t":"]"})",  // ... with a "]" after
             R"({"result":)" + objects + "]}",                           // a "]" too many
         }) {
        std::string copy = text;
        EXPECT_FALSE(JsonValue::readMemberArrayInParts(copy, "result", 700,
                                                       [](const JsonValue&, std::size_t) {}))
            << text.substr(0, 40);
    }
}
