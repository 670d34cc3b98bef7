/*
 * Tests turning PlistValue trees into binary and XML property lists and back through
 * plistFromBytes, which accepts either form. It also covers the file helpers that write atomically
 * and read back. sample() gathers every value kind: text needing XML escaping, a large 64-bit
 * integer, fractional dates on both sides of the format's epoch, raw bytes and nested empty
 * containers. Truncated or malformed input and texts holding a NUL must give an empty result, not
 * a partial value.
 */
#include "platform/core/property_list.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/core/atomic_file.hpp"
#include "platform/core/capped_read.hpp"
#include "tests/platform/core/scoped_environment.hpp"

using namespace platform::core;
using platform::core::testing::TemporaryFolder;

namespace {

// A fresh tree on each call lets tests compare a read-back value with an unchanged original.
PlistValue sample() {
    return PlistValue(PlistDictionary{
        {"text", "Città <&> \"quoted\""},
        {"negative", std::int64_t{-5}},
        {"large", std::int64_t{9'000'000'000'000}},
        {"real", 0.1},
        {"flag", true},
        {"date", Date{1'700'000'000.25}},
        {"before2001", Date{-1'000.5}},
        {"data", PlistData{0x00, 0xFF, 0x10}},
        {"list", PlistArray{"a", 1, PlistArray{}}},
        {"nested", PlistDictionary{{"empty", ""}}},
    });
}

}  // namespace

TEST(PropertyList, BinaryRoundTripKeepsEveryKindAndValue) {
    auto back = plistFromBytes(plistToBinary(sample()));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, sample());
}

TEST(PropertyList, XmlIsReadableAndReadsBack) {
    std::string xml = plistToXml(sample());
    EXPECT_NE(xml.find("<key>text</key>"), std::string::npos);
    // The raw text must appear escaped in the markup, so "<&>" is written as entities.
    EXPECT_NE(xml.find("Città &lt;&amp;&gt;"), std::string::npos);
    auto back = plistFromBytes(xml);
    ASSERT_TRUE(back);
    // Values are compared one at a time rather than as a whole tree, because the date loses its
    // fraction in XML.
    const auto& dictionary = *back->get<PlistDictionary>();
    EXPECT_EQ(dictionary.at("text"), PlistValue("Città <&> \"quoted\""));
    EXPECT_EQ(dictionary.at("negative"), PlistValue(std::int64_t{-5}));
    EXPECT_EQ(dictionary.at("real"), PlistValue(0.1));
    // libplist's XML keeps whole seconds of dates.
    EXPECT_EQ(dictionary.at("date"), PlistValue(Date{1'700'000'000.0}));
}

TEST(PropertyList, DatesKeepMicrosecondsAcrossThe2001Epoch) {
    for (double seconds :
         {978'307'200.0, 978'307'199.0, 978'307'201.5, 978'307'100.25, 0.0, 1'700'000'000.123456}) {
        auto back = plistFromBytes(plistToBinary(PlistValue(Date{seconds})));
        ASSERT_TRUE(back && back->get<Date>()) << seconds;
        EXPECT_NEAR(back->get<Date>()->secondsSince1970, seconds, 1e-6) << seconds;
    }
}

TEST(PropertyList, RefusesBytesThatAreNoPropertyList) {
    EXPECT_FALSE(plistFromBytes(std::string()));
    EXPECT_FALSE(plistFromBytes(std::string("not a plist")));
    // This starts with the binary header but is far too short to hold the trailer a binary list
    // ends with.
    EXPECT_FALSE(plistFromBytes(std::string("bplist00\x01\x02")));
    std::string xml = plistToXml(sample());
    EXPECT_FALSE(plistFromBytes(xml.substr(0, xml.size() / 2)));
    PlistData binary = plistToBinary(sample());
    // Cutting the last 10 bytes removes part of that trailer.
    binary.resize(binary.size() - 10);
    EXPECT_FALSE(plistFromBytes(binary));
}

// libplist aborts the process when it hands back a text holding a NUL character, so such a
// list is refused before it is walked (both inputs once ended a fuzzing run).
TEST(PropertyList, RefusesTextsHoldingANulCharacter) {
    PlistDictionary dictionary;
    dictionary["deviceId"] = PlistValue(std::string("ABC-1"));
    PlistData binary = plistToBinary(PlistValue(dictionary));
    const std::string text = "ABC-1";
    auto at = std::search(binary.begin(), binary.end(), text.begin(), text.end());
    ASSERT_NE(at, binary.end());
    // Overwrites the byte after 'A' with a NUL, keeping the string's stored length the same.
    at[1] = 0;
    EXPECT_FALSE(plistFromBytes(binary));

    std::string xml = plistToXml(PlistValue(dictionary));
    const auto value = xml.find("ABC-1");
    ASSERT_NE(value, std::string::npos);
    // Both a raw NUL and a character reference to NUL in the XML must be refused.
    EXPECT_FALSE(plistFromBytes(std::string(xml).replace(value + 1, 1, std::string(1, '\0'))));
    EXPECT_FALSE(plistFromBytes(std::string(xml).replace(value + 1, 1, "&#x00;")));
}

// A binary list whose string holds a NUL that the check of its bytes misses (found by the
// keychain fuzzer) is refused too, not handed to libplist's copying reader, which aborts.
TEST(PropertyList, RefusesAStringHoldingANulThatTheByteCheckMisses) {
    // The read is capped at 4096 bytes, and the size check below shows the whole fixture was read.
    const auto read = platform::core::readInputUpTo(
        std::string(RIRI_TEST_DATA) + "/nul-string-missed-by-byte-check.bplist", 4096);
    ASSERT_TRUE(read.contents);
    ASSERT_EQ(read.contents->size(), 257U);
    EXPECT_FALSE(plistFromBytes(*read.contents));
}

TEST(PropertyList, FileWriteReplacesAtomicallyAndReadsBack) {
    TemporaryFolder folder;
    std::string path = folder.path() + "/values.plist";
    EXPECT_FALSE(readPlistFile(path));

    ASSERT_TRUE(writePlistFileAtomically(path, sample()));
    // Taken before the second write so the replaced file's identity can be compared with it.
    auto firstIdentity = fileIdentity(path);
    EXPECT_EQ(readPlistFile(path), sample());

    PlistValue second(PlistDictionary{{"k", "v"}});
    ASSERT_TRUE(writePlistFileAtomically(path, second, PlistFormat::xml));
    EXPECT_EQ(readPlistFile(path), second);
    EXPECT_NE(fileIdentity(path), firstIdentity) << "a replaced file is a new file";

    // Nothing but the target is left in the folder: the temporary file was renamed.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST(PropertyList, FailedWriteLeavesTheOldFile) {
    TemporaryFolder folder;
    std::string path = folder.path() + "/values.plist";
    ASSERT_TRUE(writePlistFileAtomically(path, sample()));
    // A write into a missing folder fails rather than creating the folder.
    EXPECT_FALSE(writePlistFileAtomically(folder.path() + "/missing/values.plist", sample()));
    if (::geteuid() != 0) {  // root writes into read-only folders anyway
        ::chmod(folder.path().c_str(), 0500);
        EXPECT_FALSE(writePlistFileAtomically(path, PlistValue("new")));
        ::chmod(folder.path().c_str(), 0700);
    }
    // The original contents survive both failed writes.
    EXPECT_EQ(readPlistFile(path), sample());

    // XML that stops inside the dictionary is refused.
    std::ofstream(folder.path() + "/broken.plist") << "<plist><dict><key>a</key>";
    EXPECT_FALSE(readPlistFile(folder.path() + "/broken.plist"));
    EXPECT_FALSE(readPlistFile(folder.path())) << "a folder is no file";
}
