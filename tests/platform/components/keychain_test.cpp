#include "platform/components/keychain.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace platform::components {
namespace {

class KeychainTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "riri-keychain-XXXXXX");
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        home_ = pattern;
        ::setenv("RIRIDODORI_HOME", home_.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("RIRIDODORI_HOME");
        std::filesystem::remove_all(home_);
    }

    static unsigned modeOf(const std::string& path) {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        return info.st_mode & 0777U;
    }

    std::filesystem::path home_;
};

TEST_F(KeychainTest, KeepsTypedValuesPerServiceInAFileOnlyTheUserCanRead) {
    Keychain keychain("Riridodori", "X4R8K2W7QZ.kestrunes");
    EXPECT_FALSE(keychain.doubleValue("firstInstallEpoch"));
    ASSERT_TRUE(keychain.set("firstInstallEpoch", 1700000000.25));
    ASSERT_TRUE(keychain.set("totalRunCount", std::int64_t{12}));

    // Another wrapper (another process, a later start) reads the same items.
    Keychain again("Riridodori", "X4R8K2W7QZ.kestrunes");
    EXPECT_EQ(again.doubleValue("firstInstallEpoch"), 1700000000.25);
    EXPECT_EQ(again.integer("totalRunCount"), 12);
    EXPECT_EQ(again.doubleValue("totalRunCount"), 12.0);
    EXPECT_FALSE(again.string("totalRunCount"));
    EXPECT_FALSE(Keychain("Other", "X4R8K2W7QZ.kestrunes").hasValue("totalRunCount"));

    EXPECT_EQ(modeOf(keychain.filePath()), 0600U);
    EXPECT_EQ(modeOf(std::filesystem::path(keychain.filePath()).parent_path().string()), 0700U);

    ASSERT_TRUE(again.remove("totalRunCount"));
    EXPECT_FALSE(keychain.hasValue("totalRunCount"));
    EXPECT_TRUE(keychain.hasValue("firstInstallEpoch"));
}

TEST_F(KeychainTest, DamagedFileReadsAsEmptyAndIsReplacedByTheNextWrite) {
    Keychain keychain("Riridodori", "group.test");
    ASSERT_TRUE(keychain.set("totalRunCount", std::int64_t{3}));
    std::ofstream(keychain.filePath(), std::ios::trunc) << "not a property list";
    EXPECT_FALSE(keychain.integer("totalRunCount"));
    ASSERT_TRUE(keychain.set("totalRunCount", std::int64_t{4}));
    EXPECT_EQ(keychain.integer("totalRunCount"), 4);
    EXPECT_EQ(modeOf(keychain.filePath()), 0600U);
}

TEST_F(KeychainTest, NamesThatCouldLeaveTheFolderKeepNothing) {
    Keychain keychain("Riridodori", "../escape");
    EXPECT_TRUE(keychain.filePath().empty());
    EXPECT_FALSE(keychain.set("totalRunCount", std::int64_t{1}));
    EXPECT_FALSE(keychain.hasValue("totalRunCount"));
}

}  // namespace
}  // namespace platform::components
