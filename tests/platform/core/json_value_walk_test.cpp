/*
 * Tests ways to walk a parsed JsonValue without building copies. visitMemberScalars, visitElements
 * and visitMembers hand over each member or element in document order. readKeys fills a
 * KeyedScalars with the values of a KeySet's keys in one pass, and nested objects, number lists
 * and member texts can then be read from it. Anything that is not the expected array or object
 * yields nothing.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/json_value.hpp"

using platform::core::JsonValue;

TEST(JsonValueWalk, MemberScalarsInDocumentOrder) {
    auto object = JsonValue::parse(
        R"({"t":"x","i":-3,"u":18446744073709551615,"f":2.5,"b":true,"n":null,"a":[1],"o":{"k":1}})");
    ASSERT_TRUE(object);
    std::vector<std::string> keys;
    // Each Scalar sums up one member: its kind, plus text, integer, number or flag as the kind
    // allows.
    std::vector<JsonValue::Scalar> scalars;
    std::vector<JsonValue> kept;
    object->visitMemberScalars(
        [&](std::string_view key, const JsonValue::Scalar& scalar, const JsonValue& value) {
            keys.emplace_back(key);
            scalars.push_back(scalar);
            kept.push_back(value);
        });
    // Every member is visited in text order, arrays and objects included.
    ASSERT_EQ(keys, (std::vector<std::string>{"t", "i", "u", "f", "b", "n", "a", "o"}));
    using K = JsonValue::Kind;
    EXPECT_EQ(scalars[0].kind, K::text);
    EXPECT_EQ(scalars[0].text, "x");
    EXPECT_EQ(scalars[1].kind, K::integer);
    EXPECT_EQ(scalars[1].integer, -3);
    // An integer fills number as well as integer.
    EXPECT_EQ(scalars[1].number, -3.0);
    EXPECT_EQ(scalars[2].kind, K::integer);
    // A whole number beyond the signed 64-bit range is still of integer kind, but it leaves
    // integer empty and number holds it as a double.
    EXPECT_FALSE(scalars[2].integer) << "beyond the signed 64-bit range";
    EXPECT_EQ(scalars[2].number, 18446744073709551615.0);
    EXPECT_EQ(scalars[3].kind, K::floating);
    EXPECT_FALSE(scalars[3].integer);
    EXPECT_EQ(scalars[3].number, 2.5);
    EXPECT_EQ(scalars[4].kind, K::boolean);
    EXPECT_TRUE(scalars[4].flag);
    // A flag reads as 1.0 in number.
    EXPECT_EQ(scalars[4].number, 1.0);
    EXPECT_EQ(scalars[5].kind, K::null);
    EXPECT_EQ(scalars[6].kind, K::array);
    EXPECT_EQ(scalars[7].kind, K::object);

    // The values handed to the visitor were re-pointed during the walk; the copies were not.
    object.reset();
    EXPECT_EQ(kept[0].asText(), "x");
    EXPECT_EQ(kept[6].elements().size(), 1u);
    EXPECT_EQ((kept[7])["k"]->asInteger(), 1);
}

TEST(JsonValueWalk, ElementsAndMembersWithoutCopies) {
    auto array = JsonValue::parse(R"([{"a":1},{"b":2},3])");
    ASSERT_TRUE(array);
    std::vector<JsonValue> copies;
    array->visitElements([&](const JsonValue& element) { copies.push_back(element); });
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_TRUE(copies[0].contains("a"));
    EXPECT_TRUE(copies[1].contains("b"));
    EXPECT_EQ(copies[2].asInteger(), 3);

    std::string seen;
    // visitMembers on a copied element walks that element's own members.
    copies[1].visitMembers([&](std::string_view key, const JsonValue& value) {
        seen += std::string(key) + "=" + value.toJsonString();
    });
    EXPECT_EQ(seen, "b=2");

    // Walking something that is not an array or object visits nothing.
    int visits = 0;
    copies[2].visitElements([&](const JsonValue&) { ++visits; });
    copies[2].visitMembers([&](std::string_view, const JsonValue&) { ++visits; });
    copies[2].visitMemberScalars(
        [&](std::string_view, const JsonValue::Scalar&, const JsonValue&) { ++visits; });
    EXPECT_EQ(visits, 0);

    // The std::function forms walk the same way.
    std::vector<std::string> keys;
    const std::function<void(std::string_view, const JsonValue&)> collect =
        [&](std::string_view key, const JsonValue&) { keys.emplace_back(key); };
    JsonValue::parse(R"({"x":1,"y":2})")->forEachMember(collect);
    EXPECT_EQ(keys, (std::vector<std::string>{"x", "y"}));
}

TEST(JsonValueWalk, ReadKeysPicksTheSetsKeysInOnePass) {
    // Indices follow the order of the list, so "after" is the ninth key, index 8.
    const JsonValue::KeySet keys{"t", "i", "u", "f", "b", "n", "a", "o", "after", "missing"};
    ASSERT_EQ(keys.size(), 10u);
    EXPECT_EQ(keys.indexOf("after"), 8u);
    // indexOf gives size() for a key not in the set, the empty key included.
    EXPECT_EQ(keys.indexOf("x"), keys.size());
    EXPECT_EQ(keys.indexOf(""), keys.size());

    // Nested scopes are stepped over whole: a key after them is still read, and keys inside
    // them are not taken for the object's own.
    auto object = JsonValue::parse(
        R"({"o":{"t":"inner","a":[1,{"b":true}]},"x":1,"t":"x","i":-3,"u":18446744073709551615,)"
        R"("f":2.5,"b":false,"n":null,"a":[{"i":9}],"t":"second","after":"end","i":4})");
    ASSERT_TRUE(object);
    JsonValue::KeyedScalars found;
    object->readKeys(keys, found);
    using K = JsonValue::Kind;
    // Keys 0 to 7 are in the text; "after" (8) comes after the nested scopes, and "missing" (9)
    // never appears.
    for (std::size_t key = 0; key < 8; ++key) {
        EXPECT_TRUE(found.has(key)) << key;
    }
    EXPECT_FALSE(found.has(9)) << "missing";
    EXPECT_EQ(found[0].kind, K::text);
    EXPECT_EQ(found[0].text, "x") << "the first of duplicate keys wins";
    EXPECT_EQ(found[1].kind, K::integer);
    EXPECT_EQ(found[1].integer, -3);
    EXPECT_EQ(found[1].number, -3.0);
    EXPECT_EQ(found[2].kind, K::integer);
    // As with visitMemberScalars, a number beyond the signed 64-bit range leaves integer empty and
    // keeps number.
    EXPECT_FALSE(found[2].integer) << "beyond the signed 64-bit range";
    EXPECT_EQ(found[2].number, 18446744073709551615.0);
    EXPECT_EQ(found[3].kind, K::floating);
    EXPECT_EQ(found[3].number, 2.5);
    EXPECT_FALSE(found[3].integer);
    EXPECT_EQ(found[4].kind, K::boolean);
    EXPECT_FALSE(found[4].flag);
    EXPECT_EQ(found[4].number, 0.0);
    EXPECT_EQ(found[5].kind, K::null);
    EXPECT_EQ(found[6].kind, K::array);
    EXPECT_EQ(found[7].kind, K::object);
    // The "i":9 inside the array is not read as the object's own "i", and the later "i":4 loses to
    // -3.
    EXPECT_EQ(found[8].text, "end");

    // Keys of every length are compared whole: near misses that differ inside (at the start,
    // in the middle or past the twentieth byte), at either end or in length are not taken for
    // a key of the set, neither ahead of the keys nor where the next key of the set is expected.
    const JsonValue::KeySet longKeys{"ab",
                                     "nine_char",
                                     "twelve_chars",
                                     "the_seventeen_key",
                                     "a_key_longer_than_twenty_eight_chars",
                                     "z"};
    // Each near miss holds 0 and each real key holds its index plus one, so a near miss taken for
    // a key, or a later duplicate winning, shows as a wrong integer. The second text puts each key
    // right after its near misses, ends with a later "ab":7 that must not win, and puts "Z" before
    // "z" so letter case must count.
    for (const char* text :
         {R"({"aX":0,"Xb":0,"nine_cXar":0,"twelve_cXars":0,"twelve_chars_":0,"zz":0,"":0,)"
          R"("the_seventeen_kez":0,"the_sXventeen_key":0,"Xhe_seventeen_key":0,)"
          R"("a_key_longer_than_twXnty_eight_chars":0,)"
          R"("a_key_longer_than_twenty_eight_chary":0,"ab":1,)"
          R"("nine_char":2,"twelve_chars":3,"the_seventeen_key":4,)"
          R"("a_key_longer_than_twenty_eight_chars":5,"z":6})",
          R"({"aX":0,"ab":1,"nine_cXar":0,"nine_char":2,"twelve_chars_":0,"twelve_cXars":0,)"
          R"("twelve_chars":3,"the_sXventeen_key":0,"the_seventeen_kez":0,)"
          R"("the_seventeen_key":4,"a_key_longer_than_twXnty_eight_chars":0,)"
          R"("a_key_longer_than_twenty_eight_charz":0,)"
          R"("a_key_longer_than_twenty_eight_chars":5,"Z":0,"z":6,"ab":7})"}) {
        JsonValue::parse(text)->readKeys(longKeys, found);
        for (std::size_t key = 0; key < longKeys.size(); ++key) {
            ASSERT_TRUE(found.has(key)) << key << " in " << text;
            EXPECT_EQ(found[key].integer, static_cast<std::int64_t>(key + 1)) << key << text;
        }
    }

    // Something that is not an object finds nothing, also after a search that found keys.
    for (const char* other : {"[1,2]", R"("t")", "3", "{}"}) {
        JsonValue::parse(other)->readKeys(keys, found);
        EXPECT_TRUE(found.empty()) << other;
        EXPECT_FALSE(found.has(0)) << other;
    }
}

TEST(JsonValueWalk, ReadKeysLearnsAnOrderWithoutTrustingIt) {
    // Objects in another order than the set's, then in the set's, then mixed: each is read
    // whole whatever order the objects before it taught, the first of duplicates still wins.
    const JsonValue::KeySet keys{"a", "b", "c", "d"};
    JsonValue::KeyedScalars found;
    // The fourth text has "x", which is not in the set, and later duplicates "d":9 and "a":8 that
    // must lose to the first values.
    for (const char* text :
         {R"({"d":4,"c":3,"b":2,"a":1})", R"({"d":4,"c":3,"b":2,"a":1})",
          R"({"a":1,"b":2,"c":3,"d":4})", R"({"d":4,"x":0,"c":3,"d":9,"a":1,"b":2,"a":8})",
          R"({"d":4,"c":3,"b":2,"a":1})"}) {
        JsonValue::parse(text)->readKeys(keys, found);
        for (std::size_t key = 0; key < keys.size(); ++key) {
            ASSERT_TRUE(found.has(key)) << key << " in " << text;
            // Values are index plus one, so "a" must be 1 and "d" must be 4.
            EXPECT_EQ(found[key].integer, static_cast<std::int64_t>(key + 1)) << key << text;
        }
    }
}

TEST(JsonValueWalk, NestedObjectsAndNumberListsReadInPlace) {
    const JsonValue::KeySet outer{"inner", "list", "text"};
    const JsonValue::KeySet inner{"n", "s"};
    auto object = JsonValue::parse(
        R"({"inner":{"s":"yes","n":2},"list":[1.5,-2,true,false,18446744073709551615],"text":"t"})");
    ASSERT_TRUE(object);
    JsonValue::KeyedScalars found;
    object->readKeys(outer, found);
    JsonValue::KeyedScalars nested;
    // readObject reads the member at index 0, "inner", with the inner set. Index 1 is then "s" and
    // index 0 is "n", whatever their order in the text.
    ASSERT_TRUE(found.readObject(0, inner, nested));
    EXPECT_EQ(nested.textOf(1), "yes");
    EXPECT_EQ(nested[0].integer, 2);
    EXPECT_FALSE(found.readObject(1, inner, nested)) << "an array is no object";
    // A failed readObject leaves nested empty rather than holding the last object read.
    EXPECT_TRUE(nested.empty());
    EXPECT_FALSE(found.readObject(2, inner, nested)) << "nor is a text";

    std::array<double, 3> numbers{};
    // The list has five numbers, so the count is 5, but only the first three fit in numbers and
    // are stored.
    EXPECT_EQ(found.numbersOf(1, numbers), 5u);
    EXPECT_EQ(numbers, (std::array<double, 3>{1.5, -2.0, 1.0})) << "flags count as 0 or 1";
    // An object member and a text member give no count.
    EXPECT_FALSE(found.numbersOf(0, numbers)) << "an object is no list";
    EXPECT_FALSE(found.numbersOf(2, numbers));

    // A list holding a text, null, a nested list or an object is refused, even when a number comes
    // first.
    for (const char* text : {R"({"list":[1,"2"]})", R"({"list":[1,null]})", R"({"list":[1,[2]]})",
                             R"({"list":[{"a":1}]})"}) {
        JsonValue::parse(text)->readKeys(outer, found);
        EXPECT_FALSE(found.numbersOf(1, numbers)) << text;
    }
    // An empty list is still a list, and its count is zero.
    JsonValue::parse(R"({"list":[]})")->readKeys(outer, found);
    EXPECT_EQ(found.numbersOf(1, numbers), 0u);
}

TEST(JsonValueWalk, OneMembersTextReadAsAKeySetWouldReadIt) {
    const JsonValue::KeySet outer{"region"};
    struct Case {
        const char* json;
        std::optional<std::string_view> name;
    };
    // Duplicates follow the readKeys rule: the first "name_l" decides, so a number there gives
    // nothing even though a text follows. Keys that only resemble "name_l" do not match, and a
    // non-object member or a missing "region" gives nothing.
    const Case cases[] = {
        {R"({"region":{"name_l":"Alaska"}})", "Alaska"},
        // Other members before it, numbers and nested values among them, are stepped over.
        {R"({"region":{"id":12,"x":1.5,"deep":{"name_l":"no"},"list":[1,2],"name_l":"Peru"}})",
         "Peru"},
        {R"({"region":{"name_l":"first","name_l":"second"}})", "first"},
        {R"({"region":{"name_l":3,"name_l":"second"}})", std::nullopt},
        {R"({"region":{"name":"Peru","name_l2":"Peru"}})", std::nullopt},
        {R"({"region":{}})", std::nullopt},
        {R"({"region":["name_l","Peru"]})", std::nullopt},
        {R"({"region":"name_l"})", std::nullopt},
        {R"({"other":{"name_l":"Peru"}})", std::nullopt},
    };
    for (const Case& test : cases) {
        const auto object = JsonValue::parse(test.json);
        ASSERT_TRUE(object) << test.json;
        JsonValue::KeyedScalars found;
        object->readKeys(outer, found);
        EXPECT_EQ(found.memberTextOf(0, "name_l"), test.name) << test.json;
        // The same as a key set of that one member reads it.
        const JsonValue::KeySet member{"name_l"};
        JsonValue::KeyedScalars nested;
        // readObject fails for a missing or non-object member, and that must match memberTextOf
        // giving nothing.
        const auto viaSet = found.readObject(0, member, nested) ? nested.textOf(0) : std::nullopt;
        EXPECT_EQ(viaSet, test.name) << test.json;
    }
}
