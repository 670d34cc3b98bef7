// The local push and link channel: only the user's own private messages get through.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/notify/local_inbox.hpp"

namespace {

namespace fs = std::filesystem;
using platform::notify::LocalInbox;

// Each handler records its call as one tagged line in seen_, so order and content can be compared
// across messages of different kinds.
class LocalInboxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "riri-inbox-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        handlers_.notification = [this](std::string_view payload) {
            seen_.push_back("push " + std::string(payload));
        };
        handlers_.response = [this](std::string_view payload, const std::string& action) {
            seen_.push_back("answer " + action + " " + std::string(payload));
        };
        handlers_.link = [this](const std::string& url) { seen_.push_back("link " + url); };
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    // Writes around LocalInbox and then sets the mode, so a test can plant files with whatever
    // permissions it needs.
    void writeRaw(const fs::path& path, const std::string& text, mode_t mode) {
        std::ofstream(path) << text;
        ::chmod(path.c_str(), mode);
    }

    fs::path root_;
    LocalInbox::Handlers handlers_;
    std::vector<std::string> seen_;
};

// A message with "link" is a link, one with "push" a notification, and a push with "action" an
// answer to that action.
TEST_F(LocalInboxTest, PostedMessagesArriveOnceInOrder) {
    LocalInbox inbox((root_ / "inbox").string());
    ASSERT_TRUE(inbox.post(R"({"link":"org.orvandi.Riridodori://event/abc"})"));
    ASSERT_TRUE(inbox.post(R"({"push":{"aps":{"category":"newEventCategory"},"e_id":"x"}})"));
    ASSERT_TRUE(inbox.post(R"({"push":{"e_id":"y"},"action":"newEvent_view"})"));
    // post made the inbox folder readable, writable and enterable by its owner only.
    EXPECT_EQ((fs::status(root_ / "inbox").permissions() & fs::perms::all), fs::perms::owner_all);
    EXPECT_EQ(inbox.poll(handlers_), 3U);
    ASSERT_EQ(seen_.size(), 3U);
    EXPECT_EQ(seen_[0], "link org.orvandi.Riridodori://event/abc");
    // rfind with position 0 is a prefix test.
    EXPECT_EQ(seen_[1].rfind("push {", 0), 0U);
    EXPECT_NE(seen_[1].find("\"e_id\":\"x\""), std::string::npos);
    EXPECT_EQ(seen_[2].rfind("answer newEvent_view {", 0), 0U);
    // Taken messages are gone, so a second poll finds none.
    EXPECT_EQ(inbox.poll(handlers_), 0U);
}

TEST_F(LocalInboxTest, MessagesOthersCouldTouchAreDropped) {
    LocalInbox inbox((root_ / "inbox").string());
    // prepare makes the folder so that files can be planted in it directly.
    ASSERT_TRUE(inbox.prepare());
    writeRaw(root_ / "inbox" / "open.json", R"({"link":"a://b"})", 0644);
    writeRaw(root_ / "outside.json", R"({"link":"a://c"})", 0600);
    fs::create_symlink(root_ / "outside.json", root_ / "inbox" / "link.json");
    writeRaw(root_ / "inbox" / "bad.json", "not json", 0600);
    writeRaw(root_ / "inbox" / "ok.json", R"({"link":"a://d"})", 0600);
    // Dropped: a file others can read, a symbolic link (its 0600 target outside the inbox is left
    // alone) and text that is not JSON; only the private, well-formed file is handed on, and every
    // file leaves the inbox.
    EXPECT_EQ(inbox.poll(handlers_), 1U);
    EXPECT_EQ(seen_, std::vector<std::string>{"link a://d"});
    EXPECT_TRUE(fs::is_empty(root_ / "inbox"));
    EXPECT_TRUE(fs::exists(root_ / "outside.json"));
}

TEST_F(LocalInboxTest, AFolderOthersMayEnterIsRefused) {
    // A 0755 folder lets others enter it, so prepare refuses it, poll hands on nothing even though
    // a valid file waits inside, and post writes nothing.
    fs::create_directory(root_ / "open");
    ::chmod((root_ / "open").c_str(), 0755);
    writeRaw(root_ / "open" / "ok.json", R"({"link":"a://d"})", 0600);
    LocalInbox inbox((root_ / "open").string());
    EXPECT_FALSE(inbox.prepare());
    EXPECT_EQ(inbox.poll(handlers_), 0U);
    EXPECT_FALSE(inbox.post(R"({"link":"a://e"})"));
    EXPECT_TRUE(seen_.empty());
}

}  // namespace
