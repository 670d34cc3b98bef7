/*
 * Tests overwriteFile, which writes new content into an existing path. A shorter second write
 * leaves only the new bytes and keeps the inode, and an empty write leaves an empty file. A path
 * under a missing folder, or a folder itself, is refused with false.
 */
#include "platform/core/file_overwrite.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/atomic_file.hpp"
#include "tests/platform/core/scoped_environment.hpp"

using namespace platform::core;
using platform::core::testing::TemporaryFolder;

TEST(FileOverwrite, WritesOverTheSameFileAndCutsItToTheNewLength) {
    TemporaryFolder folder;
    const std::string path = folder.path() + "/entry.png";
    ASSERT_TRUE(overwriteFile(path, "a longer first version"));
    const auto first = fileIdentity(path);
    ASSERT_TRUE(overwriteFile(path, "short"));
    EXPECT_EQ(readFileContents(path), "short");
    ASSERT_TRUE(first);
    EXPECT_EQ(fileIdentity(path)->inode, first->inode);

    ASSERT_TRUE(overwriteFile(path, ""));
    EXPECT_EQ(readFileContents(path), "");
}

TEST(FileOverwrite, FailsWhereNoFileCanBe) {
    TemporaryFolder folder;
    EXPECT_FALSE(overwriteFile(folder.path() + "/missing/entry.png", "bytes"));
    EXPECT_FALSE(overwriteFile(folder.path(), "bytes"));  // a folder
}
