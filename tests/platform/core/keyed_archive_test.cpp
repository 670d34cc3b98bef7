/*
 * Exercises a full round trip: an archiver collects typed values under string keys plus a class
 * name, finish() turns them into bytes, and KeyedUnarchiver::fromBytes parses them back or gives
 * an empty result. The tests check that each decode call answers only for the kind the value was
 * stored as, that NaN, infinity, negative zero and the int64 minimum come back exactly, and that
 * one archive nests inside another by key. They also check that unreadable bytes fail as a whole
 * while badly shaped entries in a readable archive merely read as missing.
 */
#include "platform/core/keyed_archive.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace platform::core;

namespace {

// Stores one value of every scalar kind plus a null and a string list, so later tests can probe
// reads of the wrong kind. The integer lies below the int32 range, so it only round-trips if
// 64-bit integers are kept, and the list holds an empty string to show that empty items survive.
KeyedArchiver sampleArchiver() {
    KeyedArchiver archiver("INGVEvent");
    archiver.encodeString("eventID", "12345");
    archiver.encodeFloat("ma", 0.7F);
    archiver.encodeDouble("lat", 42.123456789);
    archiver.encodeInteger("pop100", -3'000'000'000);
    archiver.encodeBool("onWater", false);
    archiver.encodeDate("ot", Date{1'700'000'000.123456789});
    archiver.encodeNull("geocode");
    archiver.encodeStringList("related", {"a", "", "b"});
    return archiver;
}

}  // namespace

TEST(KeyedArchive, RoundTripKeepsValuesAndKinds) {
    // finish() yields the bytes that fromBytes reads; the result is checked for truth before it is
    // dereferenced, because fromBytes reports failure with an empty value.
    auto unarchiver = KeyedUnarchiver::fromBytes(sampleArchiver().finish());
    ASSERT_TRUE(unarchiver);
    EXPECT_EQ(unarchiver->className(), "INGVEvent");
    EXPECT_EQ(unarchiver->decodeString("eventID"), "12345");
    EXPECT_EQ(unarchiver->decodeFloat("ma"), 0.7F);
    EXPECT_EQ(unarchiver->decodeDouble("lat"), 42.123456789);
    EXPECT_EQ(unarchiver->decodeInteger("pop100"), -3'000'000'000);
    EXPECT_EQ(unarchiver->decodeBool("onWater"), false);
    EXPECT_EQ(unarchiver->decodeDate("ot"), Date{1'700'000'000.123456789}) << "dates stay exact";
    EXPECT_EQ(unarchiver->decodeStringList("related"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(unarchiver->isNull("geocode"));
    // A null entry counts as present yet decodes as nothing, while a key never encoded is neither
    // present nor null, so isNull alone cannot tell missing from null.
    EXPECT_TRUE(unarchiver->containsValue("geocode"));
    EXPECT_FALSE(unarchiver->decodeString("geocode")) << "null is no text";
    EXPECT_FALSE(unarchiver->containsValue("missing"));
    EXPECT_FALSE(unarchiver->isNull("missing"));
}

TEST(KeyedArchive, AnotherKindCountsAsMissing) {
    auto unarchiver = KeyedUnarchiver::fromBytes(sampleArchiver().finish());
    ASSERT_TRUE(unarchiver);
    // A decode of another kind gives nothing, with no conversion even between float and double or
    // between integer and bool.
    EXPECT_FALSE(unarchiver->decodeFloat("eventID"));
    EXPECT_FALSE(unarchiver->decodeDouble("ma")) << "a float is not a double";
    EXPECT_FALSE(unarchiver->decodeFloat("lat")) << "a double is not a float";
    EXPECT_FALSE(unarchiver->decodeInteger("onWater"));
    EXPECT_FALSE(unarchiver->decodeBool("pop100"));
    EXPECT_FALSE(unarchiver->decodeDate("lat"));
    EXPECT_FALSE(unarchiver->decodeString("related"));
    EXPECT_FALSE(unarchiver->decodeStringList("eventID"));
    EXPECT_FALSE(unarchiver->decodeArchive("eventID"));
}

TEST(KeyedArchive, SpecialNumbersSurvive) {
    KeyedArchiver archiver;
    archiver.encodeFloat("nan", std::numeric_limits<float>::quiet_NaN());
    archiver.encodeFloat("inf", -std::numeric_limits<float>::infinity());
    archiver.encodeDouble("negativeZero", -0.0);
    archiver.encodeInteger("min", std::numeric_limits<std::int64_t>::min());
    auto unarchiver = KeyedUnarchiver::fromBytes(archiver.finish());
    ASSERT_TRUE(unarchiver);
    // NaN never compares equal to itself, so isnan is used instead of EXPECT_EQ.
    EXPECT_TRUE(std::isnan(*unarchiver->decodeFloat("nan")));
    EXPECT_EQ(unarchiver->decodeFloat("inf"), -std::numeric_limits<float>::infinity());
    // -0.0 == 0.0 holds, so only signbit proves that the sign came back.
    EXPECT_TRUE(std::signbit(*unarchiver->decodeDouble("negativeZero")));
    EXPECT_EQ(unarchiver->decodeInteger("min"), std::numeric_limits<std::int64_t>::min());
}

TEST(KeyedArchive, NestedObjectUnderARootKey) {
    KeyedArchiver root;
    // The whole sample archiver, class name included, is stored as a single value under one key of
    // the root archiver.
    root.encodeArchive("MySerializedObject", sampleArchiver());
    auto unarchiver = KeyedUnarchiver::fromBytes(root.finish());
    ASSERT_TRUE(unarchiver);
    auto object = unarchiver->decodeArchive("MySerializedObject");
    ASSERT_TRUE(object);
    EXPECT_EQ(object->className(), "INGVEvent");
    EXPECT_EQ(object->decodeString("eventID"), "12345");
}

TEST(KeyedArchive, RefusesOtherBytesAndIgnoresMalformedEntries) {
    // Empty input and plain text are no property list at all, so fromBytes refuses them.
    EXPECT_FALSE(KeyedUnarchiver::fromBytes(std::string_view()));
    EXPECT_FALSE(KeyedUnarchiver::fromBytes(std::string_view("MySerializedObject")));
    EXPECT_FALSE(KeyedUnarchiver::fromBytes(plistToBinary(PlistValue(PlistDictionary{{"a", 1}}))))
        << "a property list that is no archive";
    // Halving the finished bytes leaves an unparsable property list, which fails the whole archive
    // and does not return the keys from the first half.
    PlistData truncated = sampleArchiver().finish();
    truncated.resize(truncated.size() / 2);
    EXPECT_FALSE(KeyedUnarchiver::fromBytes(truncated));

    // Hand-made entries with the wrong shape read as missing, without failing the archive.
    PlistValue handMade(PlistDictionary{
        {"$archiver", "riridodori.keyed-archive"},
        {"$version", 1},
        {"$top",
         PlistDictionary{
             {"good", PlistDictionary{{"$kind", "integer"}, {"$value", 4}}},
             {"textAsFloat", PlistDictionary{{"$kind", "float"}, {"$value", "1.5"}}},
             {"tooBigForFloat", PlistDictionary{{"$kind", "float"}, {"$value", 1e300}}},
             {"unknownKind", PlistDictionary{{"$kind", "pointer"}, {"$value", 1}}},
             {"mixedList", PlistDictionary{{"$kind", "texts"}, {"$value", PlistArray{"a", 1}}}},
             {"bare", 5},
         }},
    });
    // The dictionary carries the top-level markers, so it is accepted; each entry under $top wraps
    // its value with a $kind tag. The entries with a text value, an out-of-range float, an unknown
    // kind, a mixed list or no wrapper at all are each dropped on their own.
    auto unarchiver = KeyedUnarchiver::fromBytes(plistToBinary(handMade));
    ASSERT_TRUE(unarchiver);
    EXPECT_EQ(unarchiver->decodeInteger("good"), 4);
    for (const char* key : {"textAsFloat", "tooBigForFloat", "unknownKind", "mixedList", "bare"}) {
        EXPECT_FALSE(unarchiver->containsValue(key)) << key;
    }
    // 1e300 is beyond the float range, so it is not read as any float, and a list with one
    // non-text item is not decoded in part.
    EXPECT_FALSE(unarchiver->decodeFloat("tooBigForFloat"));
    EXPECT_FALSE(unarchiver->decodeStringList("mixedList"));
}
