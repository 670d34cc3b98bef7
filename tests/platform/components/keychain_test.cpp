/*
 * Tests Keychain, which keeps typed values per service and group in a property-list file under the
 * folder named by RIRIDODORI_HOME. The fixture makes a fresh temporary folder for each test and
 * points that variable at it, so every Keychain built in a test writes there and nothing outlives
 * TearDown. The tests check three things. Values written by one wrapper are read by another. An
 * unreadable file is moved aside with a warning and then reads as empty. A group name that climbs
 * out of the folder keeps nothing.
 */
#include "platform/components/keychain.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/log.hpp"

namespace platform::components {
namespace {

class KeychainTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX in place, so the pattern must sit in a writable
        // string whose data() it rewrites.
        std::string pattern = (std::filesystem::temp_directory_path() / "riri-keychain-XXXXXX");
        // A fatal failure here ends SetUp before the variable is pointed at a folder that does not
        // exist.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        home_ = pattern;
        ::setenv("RIRIDODORI_HOME", home_.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("RIRIDODORI_HOME");
        // Removes the keychain files together with any copies that were moved aside.
        std::filesystem::remove_all(home_);
    }

    // Masking with 0777 drops the file-type bits, so the result compares directly with 0600 or
    // 0700. When stat fails, the path is reported and the zeroed info yields 0.
    static unsigned modeOf(const std::string& path) {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        return info.st_mode & 0777U;
    }

    std::filesystem::path home_;
};

TEST_F(KeychainTest, KeepsTypedValuesPerServiceInAFileOnlyTheUserCanRead) {
    Keychain keychain("Riridodori", "X4R8K2W7QZ.kestrunes");
    // Before any set, a lookup gives an empty optional rather than a zero.
    EXPECT_FALSE(keychain.doubleValue("firstInstallEpoch"));
    ASSERT_TRUE(keychain.set("firstInstallEpoch", 1700000000.25));
    ASSERT_TRUE(keychain.set("totalRunCount", std::int64_t{12}));

    // Another wrapper (another process, a later start) reads the same items.
    Keychain again("Riridodori", "X4R8K2W7QZ.kestrunes");
    EXPECT_EQ(again.doubleValue("firstInstallEpoch"), 1700000000.25);
    EXPECT_EQ(again.integer("totalRunCount"), 12);
    // A stored integer also reads as a double (12 gives 12.0), but not as a string.
    EXPECT_EQ(again.doubleValue("totalRunCount"), 12.0);
    EXPECT_FALSE(again.string("totalRunCount"));
    // Same group but another service, so the item is not seen: items are kept per service.
    EXPECT_FALSE(Keychain("Other", "X4R8K2W7QZ.kestrunes").hasValue("totalRunCount"));

    EXPECT_EQ(modeOf(keychain.filePath()), 0600U);
    EXPECT_EQ(modeOf(std::filesystem::path(keychain.filePath()).parent_path().string()), 0700U);

    // The removal through `again` is seen through `keychain`, and only the removed key goes.
    ASSERT_TRUE(again.remove("totalRunCount"));
    EXPECT_FALSE(keychain.hasValue("totalRunCount"));
    EXPECT_TRUE(keychain.hasValue("firstInstallEpoch"));
}

TEST_F(KeychainTest, AFileThatCannotBeReadIsMovedAsideWithAWarningAndReadsAsEmpty) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* reason;
    };
    // Three ways to spoil the file. The last grows it sparsely to 2ull << 30 = 2,147,483,648 bytes
    // without filling the disk, and is rejected by size before parsing.
    const Case cases[] = {
        {"truncated", [](const std::string& path) { std::filesystem::resize_file(path, 0); },
         "not a property-list dictionary"},
        {"not a property list",
         [](const std::string& path) { std::ofstream(path, std::ios::trunc) << "<plist><dict>"; },
         "not a property-list dictionary"},
        {"a sparse 2 GB file",
         [](const std::string& path) { std::filesystem::resize_file(path, 2ull << 30); },
         "larger than the limit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // `&c - cases` is 0, 1 or 2, so each case has its own file and the aside count sees only
        // this case's copy.
        const std::string group = "group.test" + std::to_string(&c - cases);
        Keychain keychain("Riridodori", group);
        ASSERT_TRUE(keychain.set("totalRunCount", std::int64_t{27}));
        // The file is spoiled after a successful write, so it exists at filePath.
        c.make(keychain.filePath());

        // Capture starts after the set, so the warnings checked come from the read alone.
        core::ScopedLogCapture log;
        EXPECT_FALSE(keychain.integer("totalRunCount"));
        EXPECT_TRUE(log.contains(c.reason, core::LogLevel::warning));
        std::vector<std::filesystem::path> aside;
        const auto folder = std::filesystem::path(keychain.filePath()).parent_path();
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            // Only the prefix is matched; the suffix after "unreadable-" is not checked.
            if (entry.path().filename().string().starts_with(group + ".plist.unreadable-")) {
                aside.push_back(entry.path());
            }
        }
        ASSERT_EQ(aside.size(), 1u);
        // The warning names where the unreadable file went.
        EXPECT_TRUE(log.contains(aside[0].string(), core::LogLevel::warning));
        EXPECT_EQ(modeOf(aside[0].string()), 0600U);

        // Once the bad file is moved aside, a new write succeeds and recreates the file with mode
        // 0600.
        ASSERT_TRUE(keychain.set("totalRunCount", std::int64_t{4}));
        EXPECT_EQ(keychain.integer("totalRunCount"), 4);
        EXPECT_EQ(modeOf(keychain.filePath()), 0600U);
    }
}

TEST_F(KeychainTest, NamesThatCouldLeaveTheFolderKeepNothing) {
    // A group containing ".." gives no file path, so set fails and nothing can be read.
    Keychain keychain("Riridodori", "../escape");
    EXPECT_TRUE(keychain.filePath().empty());
    EXPECT_FALSE(keychain.set("totalRunCount", std::int64_t{1}));
    EXPECT_FALSE(keychain.hasValue("totalRunCount"));
}

}  // namespace
}  // namespace platform::components
