/*
 * Tests JsonValue parsing: the kinds it tells apart and their accessors, values that outlive the
 * parsed document, and refusal of malformed text. It also covers replacing invalid text with
 * U+FFFD, dropping unreadable records from arrays, and parseBuffer agreeing with parse whether or
 * not the buffer has spare padding.
 */
#include "platform/core/json_value.hpp"

#include <gtest/gtest.h>

using platform::core::JsonValue;

TEST(JsonValue, TellsKindsApart) {
    auto value = JsonValue::parse(
        R"({"t":"x","i":3,"f":2.5,"b":true,"n":null,"o":{},"a":[1,"2"],"big":18446744073709551615})");
    ASSERT_TRUE(value);
    using K = JsonValue::Kind;
    EXPECT_EQ((*value)["t"]->kind(), K::text);
    EXPECT_EQ((*value)["i"]->kind(), K::integer);
    EXPECT_EQ((*value)["f"]->kind(), K::floating);
    EXPECT_EQ((*value)["b"]->kind(), K::boolean);
    EXPECT_EQ((*value)["n"]->kind(), K::null);
    EXPECT_EQ((*value)["o"]->kind(), K::object);
    EXPECT_EQ((*value)["a"]->kind(), K::array);
    EXPECT_FALSE((*value)["missing"]);
    EXPECT_EQ((*value)["i"]->asInteger(), 3);
    // asInteger yields nothing for a floating value, while asDouble reads it.
    EXPECT_FALSE((*value)["f"]->asInteger());
    EXPECT_EQ((*value)["f"]->asDouble(), 2.5);
    EXPECT_FALSE((*value)["big"]->asInteger()) << "beyond the signed 64-bit range";
    EXPECT_EQ((*value)["a"]->elements().size(), 2u);
}

TEST(JsonValue, OutlivesItsParentAndCopiesCheaply) {
    std::optional<JsonValue> inner;
    {
        auto value = JsonValue::parse(R"({"k":{"s":"kept"}})");
        // The member is copied out while the parsed document is alive, and it must still read
        // after the document's own handle is gone.
        inner = (*value)["k"];
    }
    EXPECT_EQ((*(*inner)["s"]).asText(), "kept");
    JsonValue copy = *inner;
    EXPECT_EQ(copy.toJsonString(), R"({"s":"kept"})");
}

TEST(JsonValue, RefusesMalformedInput) {
    // Refused are: empty text, an unclosed object, a trailing comma, text after the value, a
    // cut-short literal, an unclosed array holding a bad byte, an unknown escape, and text after
    // an array whose lone surrogate alone would just be replaced.
    for (const char* bad :
         {"", "{", "[1,]", "{\"a\":1}x", "nul", "[\"\xff\"", "[\"\\x\"]", "[\"\\ud800\"]x"}) {
        EXPECT_FALSE(JsonValue::parse(bad)) << bad;
    }
    // A default-built value is null.
    EXPECT_TRUE(JsonValue().isNull());
}

TEST(JsonValue, BadCharactersBecomeReplacementCharactersAndTheRestIsKept) {
    struct Case {
        const char* json;
        const char* text;  // of the first element
    };
    const Case cases[] = {
        {R"(["a\ud800b"])", "a\uFFFDb"},                    // lone high surrogate
        {R"(["\udc00"])", "\uFFFD"},                        // lone low surrogate
        {R"(["\ud800\u0041"])", "\uFFFDA"},                 // high surrogate, then no low one
        {R"(["\ud83c\udf0b\ud800"])", "\U0001F30B\uFFFD"},  // a pair is kept
        {"[\"a\xff-b\"]", "a\uFFFD-b"},                     // a byte that is not UTF-8
        {"[\"\xE2\x82\"]", "\uFFFD\uFFFD"},                 // a sequence cut short
        {"[\"\xED\xA0\x80\"]", "\uFFFD\uFFFD\uFFFD"},       // an encoded surrogate
        {"[\"\\\\ud800\xff\"]", "\\ud800\uFFFD"},           // an escaped backslash, no escape
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.json)));
        std::string json = c.json;
        json.insert(json.size() - 1, R"(, "kept \u00e8")");
        const auto value = JsonValue::parse(json);
        ASSERT_TRUE(value);
        const auto elements = value->elements();
        ASSERT_EQ(elements.size(), 2U);
        EXPECT_EQ(elements[0].asText(), c.text);
        EXPECT_EQ(elements[1].asText(), "kept \u00e8");
    }
}

// A record the parser cannot hold costs that record alone, in a list or in an envelope's list;
// text that is malformed otherwise, or a bad value outside every list, is still refused.
TEST(JsonValue, ARecordThatCannotBeReadIsLeftOutOfItsList) {
    // These are 1100 nested arrays, which the case below counts as nested too deeply.
    const std::string deep = std::string(1100, '[') + std::string(1100, ']');
    struct Case {
        const char* name;
        std::string bad;
    };
    const Case cases[] = {
        {"a number out of range", R"({"id":"b","mag":1e999})"},
        {"a negative one", R"({"id":"b","depth":-1e400})"},
        {"an integer too long", R"({"id":"b","n":123456789012345678901234567890})"},
        {"a value nested too deeply", R"({"id":"b","x":)" + deep + "}"},
        {"a bare bad number", "01"},
        {"with a bad character too", "{\"id\":\"b\xff\",\"mag\":1e999}"},
    };
    const std::string good1 = R"({"id":"a","t":"x, \"y\" ]}"})";
    const std::string good2 = R"({"id":"c","l":[1,{"k":[]}]})";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bad record sits between two good ones, with spaces and a newline around its commas,
        // and the output must have dropped it together with its comma.
        const auto list = JsonValue::parse(" [" + good1 + ",\n " + c.bad + " , " + good2 + "] ");
        ASSERT_TRUE(list);
        EXPECT_EQ(list->toJsonString(), "[" + good1 + "," + good2 + "]");

        // Inside an envelope's list the bad record comes first, so the comma after it must go too.
        const auto envelope =
            JsonValue::parse(R"({"code":0,"result":[)" + c.bad + "," + good1 + R"(],"count":2})");
        ASSERT_TRUE(envelope);
        EXPECT_EQ(envelope->toJsonString(), R"({"code":0,"result":[)" + good1 + R"(],"count":2})");
    }
    for (const std::string& bad : {
             std::string(R"({"mag":1e999})"),           // no list to leave it out of
             std::string(R"([{"m":1e999},,{}])"),       // malformed besides
             std::string(R"([{"m":1e999},{"a" 1}])"),   // the same in another record
             std::string(R"([{"m":1e999},{}] x)"),      // something after the list
             std::string(R"([{"m":1e999},{"a":"x]})"),  // a text never closed
         }) {
        EXPECT_FALSE(JsonValue::parse(bad)) << bad;
    }
}

TEST(JsonValue, ParsesABufferInPlaceOrByCopyAlike) {
    // Each text, malformed and empty ones included, must parse the same through parseBuffer as
    // through parse, with or without kParsePadding spare capacity after it.
    for (const std::string& text : {std::string(R"([{"a":"x"},2.5,null])"), std::string("[1,]"),
                                    std::string("{\"k\":\"\xff\"}"), std::string()}) {
        std::string spare = text;
        spare.reserve(text.size() + JsonValue::kParsePadding);
        std::string tight = text;
        tight.shrink_to_fit();
        const auto expected = JsonValue::parse(std::string_view(text));
        for (const std::string* buffer : {&spare, &tight}) {
            const auto value = JsonValue::parseBuffer(*buffer);
            ASSERT_EQ(value.has_value(), expected.has_value()) << text;
            if (value) {
                EXPECT_EQ(value->toJsonString(), expected->toJsonString());
            }
        }
    }
    // The value stays valid after the buffer is gone.
    std::optional<JsonValue> kept;
    {
        std::string buffer = R"({"s":"kept"})";
        // The buffer reserves the padding, so parseBuffer may read it in place.
        buffer.reserve(buffer.size() + JsonValue::kParsePadding);
        kept = JsonValue::parseBuffer(buffer);
    }
    ASSERT_TRUE(kept);
    EXPECT_EQ((*kept)["s"]->asText(), "kept");
}
