// The local push channel's token: made once, kept private, a damaged one replaced.

#include "platform/notify/push_channel_token.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/platform/core/scoped_environment.hpp"

namespace platform::notify {
namespace {

namespace fs = std::filesystem;
using core::testing::ScopedEnvironment;
using core::testing::TemporaryFolder;

// Keeps only the permission bits (owner, group, other) and gives 0 when stat fails, so a missing
// folder or file fails the mode checks below rather than passing them.
unsigned modeOf(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? (status.st_mode & 0777U) : 0U;
}

// Counts the folder's entries whose name contains ".unreadable-", the mark a damaged token file
// carries once it has been moved aside.
std::size_t filesAside(const std::string& folder) {
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        count += entry.path().filename().string().find(".unreadable-") != std::string::npos;
    }
    return count;
}

TEST(PushChannelToken, MadeOncePrivateAndKept) {
    TemporaryFolder home;
    ScopedEnvironment environment;
    // The token's place follows this variable: it is stored at <home>/data/Push/deviceToken, as
    // the paths below check.
    environment.set("RIRIDODORI_HOME", home.path());
    const auto first = localPushChannelToken();
    ASSERT_TRUE(first.token) << first.failure;
    EXPECT_EQ(first.token->size(), 32u);
    const std::string folder = home.path() + "/data/Push";
    const std::string file = folder + "/deviceToken";
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(file), 0600u);
    // A second call reads the stored file instead of making a new token.
    EXPECT_EQ(localPushChannelToken().token, first.token) << "the same token at every registration";

    // Another user's home gets its own.
    TemporaryFolder otherHome;
    environment.set("RIRIDODORI_HOME", otherHome.path());
    // A different home yields a different token, so the token belongs to the home and not to the
    // running process.
    EXPECT_NE(localPushChannelToken().token, first.token);
}

TEST(PushChannelToken, ADamagedFileIsMovedAsideAndReplaced) {
    // Three kinds of damage: an empty file, text that is not hexadecimal, and good hexadecimal of
    // the wrong length (two bytes).
    for (const char* damaged : {"", "not a token\n", "0aff\n"}) {
        SCOPED_TRACE(damaged);
        TemporaryFolder home;
        ScopedEnvironment environment;
        environment.set("RIRIDODORI_HOME", home.path());
        const auto first = localPushChannelToken();
        ASSERT_TRUE(first.token);
        const std::string folder = home.path() + "/data/Push";
        // Overwrites the stored token; the next call must notice, move the file aside and write a
        // new token.
        std::ofstream(folder + "/deviceToken", std::ios::trunc) << damaged;
        const auto second = localPushChannelToken();
        ASSERT_TRUE(second.token) << second.failure;
        EXPECT_NE(second.token, first.token);
        EXPECT_EQ(filesAside(folder), 1u) << "the damaged file kept for inspection";
        EXPECT_EQ(localPushChannelToken().token, second.token);
    }
}

TEST(PushChannelToken, NoTokenWhereNoPrivateFolderCanBeMade) {
    TemporaryFolder home;
    ScopedEnvironment environment;
    environment.set("RIRIDODORI_HOME", home.path());
    fs::create_directories(home.path() + "/data");
    // A plain file stands where the Push folder must go, so no folder can be made; the answer has
    // no token and its failure names that path.
    std::ofstream(home.path() + "/data/Push") << "a file where the folder goes";
    const auto answer = localPushChannelToken();
    EXPECT_FALSE(answer.token);
    EXPECT_NE(answer.failure.find("/data/Push"), std::string::npos) << answer.failure;
}

TEST(PushChannelToken, OnlyWholeHexadecimalTokensAreRead) {
    // Upper and lower case digits both read: "a1B2" gives the bytes 0xa1 and 0xb2.
    EXPECT_EQ(tokenFromHex("a1B2"), (std::vector<std::uint8_t>{0xa1, 0xb2}));
    // Refused: empty text, an odd number of digits, letters that are not digits, a space inside,
    // and a "0x" prefix.
    for (const char* bad : {"", "a1b", "zz", "a1 b2", "0x12"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(tokenFromHex(bad), std::nullopt);
    }
    // 514 digits, all valid and an even count, are still refused, so length alone can reject a
    // token.
    EXPECT_EQ(tokenFromHex(std::string(514, 'a')), std::nullopt);
}

}  // namespace
}  // namespace platform::notify
