// "countrydata.json" and the territory it answers, on any file system.

#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <string>

#include "extensions/country_data/country_data_file.hpp"
#include "platform/core/atomic_file.hpp"
#include "tests/extensions/extension_fixture.hpp"

namespace riri::testing {
namespace {

using CountryDataFileTest = ExtensionTest;

TEST_F(CountryDataFileTest, TheTerritoryTravelsBesideTheBackendsBytes) {
    const std::string file = containerFile(CountryDataFile::kFileName);
    const std::string reply = R"({"error":{"code":0,"message":""},"result":[]})";
    ASSERT_TRUE(CountryDataFile::write(file, reply, "IT"));
    EXPECT_EQ(platform::core::readFileContents(file), reply);
    // Nothing rides on the reply itself, so a file system without user attributes keeps it
    // all.
    EXPECT_LE(::listxattr(file.c_str(), nullptr, 0), 0);
    auto stored = CountryDataFile::read(file);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->reply, reply);
    EXPECT_EQ(stored->territoryCode, "IT");

    // A reply replaced without its territory (or read between the two writes) answers no
    // territory rather than the previous one.
    ASSERT_TRUE(platform::core::writeFileAtomically(file, reply + " "));
    stored = CountryDataFile::read(file);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->territoryCode, std::nullopt);

    // A code that would not read back as itself is refused.
    EXPECT_FALSE(CountryDataFile::write(file, reply, "I\nT"));
    EXPECT_FALSE(CountryDataFile::write(file, reply, ""));
}

TEST_F(CountryDataFileTest, AFileFromTheAttributeDaysIsStillRead) {
    const std::string file = containerFile(CountryDataFile::kFileName);
    if (!platform::core::writeFileAtomically(file, "{}",
                                             {{CountryDataFile::kTerritoryAttribute, "FR"}})) {
        GTEST_SKIP() << "this file system keeps no user attributes";
    }
    auto stored = CountryDataFile::read(file);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->territoryCode, "FR");
    // A new write answers with the new territory, whatever the old file carried.
    ASSERT_TRUE(CountryDataFile::write(file, "{ }", "IT"));
    EXPECT_EQ(CountryDataFile::read(file)->territoryCode, "IT");
}

}  // namespace
}  // namespace riri::testing
