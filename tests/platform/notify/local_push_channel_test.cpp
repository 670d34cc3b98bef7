// The local push channel: only the user's own private deliveries and messages get through.

#include "platform/notify/local_push_channel.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/notify/notification.hpp"
#include "tests/platform/core/scoped_environment.hpp"

namespace platform::notify {
namespace {

namespace fs = std::filesystem;

class LocalPushChannelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The channel's home is pointed at a temporary folder and the inbox variable is unset, so
        // the inbox falls to its default under the home's data folder.
        environment_.set("RIRIDODORI_HOME", home_.path());
        environment_.set("RIRIDODORI_INBOX", std::nullopt);
        // Rebuilt after the environment is set, so the channel reads the test's home and not
        // whatever the member was first built with.
        channel_ = LocalPushChannel();  // the user's own channel, in the test's home
        // Each handler appends one line to seen_, so both the order and the kind of each handled
        // message can be checked.
        handlers_.response = [this](std::string_view payload, const std::string& action) {
            seen_.push_back("answer " + action + " " + std::string(payload));
        };
        handlers_.link = [this](const std::string& url) { seen_.push_back("link " + url); };
        handlers_.quickAction = [this](const std::string& type) {
            seen_.push_back("quick action " + type);
        };
    }

    // Writes to disk directly with a chosen mode, bypassing the channel, to plant files the
    // channel must judge.
    static void writeRaw(const fs::path& path, const std::string& text, mode_t mode) {
        std::ofstream(path) << text;
        ::chmod(path.c_str(), mode);
    }

    core::testing::TemporaryFolder home_;
    core::testing::ScopedEnvironment environment_;
    LocalPushChannel channel_{""};
    LocalPushChannel::Handlers handlers_;
    std::vector<std::string> seen_;
};

TEST_F(LocalPushChannelTest, DeliversPrivateFilesInOrder) {
    // deliver returns an identifier for a JSON object payload; text that is not JSON, or a JSON
    // array, gets none.
    auto first = channel_.deliver(R"({"aps":{"alert":"one"},"e_id":"1"})");
    auto second = channel_.deliver(R"({"aps":{"alert":"two"},"e_id":"2"})");
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(channel_.deliver("not json"));
    EXPECT_FALSE(channel_.deliver("[1]"));

    EXPECT_EQ(channel_.folder(), home_.path() + "/data/inbox")
        << "the default lies in the data folder";
    struct stat info {};
    ASSERT_EQ(::stat(channel_.folder().c_str(), &info), 0);
    // The folder is open to its owner alone (0700), and a delivered file gives no permission bits
    // to group or others.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((channel_.folder() + "/delivered/" + *first).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0077, 0u);

    auto delivered = channel_.delivered();
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0].identifier, *first);
    EXPECT_NE(delivered[1].payload.find("\"two\""), std::string::npos);
    auto notification =
        Notification::fromPayload(delivered[1].payload, delivered[1].identifier, delivered[1].date);
    ASSERT_TRUE(notification);
    EXPECT_EQ(notification->request.content.body, "two");

    // remove succeeds only the first time, and refuses a name that reaches outside the folder.
    EXPECT_TRUE(channel_.remove(*first));
    EXPECT_FALSE(channel_.remove(*first));
    EXPECT_FALSE(channel_.remove("../../etc/passwd"));
    EXPECT_EQ(channel_.delivered().size(), 1u);
}

TEST_F(LocalPushChannelTest, MessagesArriveOnceInOrderAndPushesAreDelivered) {
    ASSERT_TRUE(channel_.post(R"({"link":"org.orvandi.Riridodori://event/abc"})"));
    ASSERT_TRUE(channel_.post(R"({"push":{"aps":{"category":"newEventCategory"},"e_id":"x"}})"));
    ASSERT_TRUE(channel_.post(R"({"push":{"e_id":"y"},"action":"newEvent_view"})"));
    ASSERT_TRUE(channel_.post(R"({"quickAction":"org.orvandi.Riridodori.OpenMap"})"));
    ASSERT_TRUE(channel_.post(R"({"quickAction":["OpenMap"]})"));  // not a type: dropped
    // Four of the five are taken: the link, both pushes and the string quick action; the array one
    // is dropped. Only three reach a handler, because the push with no action is kept as a
    // delivery instead.
    EXPECT_EQ(channel_.takeMessages(handlers_), 4U);
    ASSERT_EQ(seen_.size(), 3U);
    EXPECT_EQ(seen_[0], "link org.orvandi.Riridodori://event/abc");
    // The answer carries the push payload as JSON text, hence the opening brace.
    EXPECT_EQ(seen_[1].rfind("answer newEvent_view {", 0), 0U);
    EXPECT_EQ(seen_[2], "quick action org.orvandi.Riridodori.OpenMap");
    const auto delivered = channel_.delivered();
    ASSERT_EQ(delivered.size(), 1U) << "the arriving push is kept as a delivered notification";
    EXPECT_NE(delivered[0].payload.find("\"e_id\":\"x\""), std::string::npos);
    // Messages are consumed, so a second take finds none.
    EXPECT_EQ(channel_.takeMessages(handlers_), 0U);
}

TEST_F(LocalPushChannelTest, WhatOthersCouldTouchIsRefused) {
    ASSERT_TRUE(channel_.prepare());
    const fs::path folder = channel_.folder();
    // Deliveries: open to others, or under a name the channel never writes.
    writeRaw(folder / "delivered" / "00000000000000000001-1-1.json", R"({"e_id":"planted"})", 0666);
    writeRaw(folder / "delivered" / "notes.json", "{}", 0600);
    EXPECT_TRUE(channel_.delivered().empty());
    // Messages: open to others, a link to a file elsewhere, not a message.
    writeRaw(folder / "open.json", R"({"link":"a://b"})", 0644);
    writeRaw(fs::path(home_.path()) / "outside.json", R"({"link":"a://c"})", 0600);
    fs::create_symlink(fs::path(home_.path()) / "outside.json", folder / "link.json");
    writeRaw(folder / "bad.json", "not json", 0600);
    writeRaw(folder / "ok.json", R"({"link":"a://d"})", 0600);
    // Of the four candidates, only ok.json is a private regular file holding a message.
    EXPECT_EQ(channel_.takeMessages(handlers_), 1U);
    EXPECT_EQ(seen_, std::vector<std::string>{"link a://d"});
    // Both the handled file and the refused one open to others are removed, while the file outside
    // that the link pointed to is left in place.
    EXPECT_FALSE(fs::exists(folder / "ok.json"));
    EXPECT_FALSE(fs::exists(folder / "open.json"));
    EXPECT_TRUE(fs::exists(fs::path(home_.path()) / "outside.json"));

    // A folder others may enter refuses everything.
    ::chmod(folder.c_str(), 0755);
    writeRaw(folder / "later.json", R"({"link":"a://e"})", 0600);
    // Once others may enter the folder, prepare fails, and every later call refuses, even the
    // private message written afterwards.
    EXPECT_FALSE(channel_.prepare());
    EXPECT_FALSE(channel_.deliver(R"({"e_id":"1"})"));
    EXPECT_FALSE(channel_.post(R"({"link":"a://f"})"));
    EXPECT_EQ(channel_.takeMessages(handlers_), 0U);
    // seen_ still holds only the earlier link.
    EXPECT_EQ(seen_.size(), 1U);
}

TEST_F(LocalPushChannelTest, AFolderUnderAMessagesNameIsWarnedAboutOnceAndLeftInPlace) {
    ASSERT_TRUE(channel_.prepare());
    const fs::path folder = channel_.folder();
    // One folder named like a message and one named like a delivery, neither of which the channel
    // can read as a file.
    fs::create_directory(folder / "folder.json");
    writeRaw(folder / "folder.json" / "kept.txt", "someone's", 0600);
    fs::create_directory(folder / "delivered" / "00000000000000000001-1-1.json");
    writeRaw(folder / "ok.json", R"({"link":"a://d"})", 0600);

    core::ScopedLogCapture log;
    EXPECT_EQ(channel_.takeMessages(handlers_), 1U);
    // Across two takes and two listings, folder.json is warned about in exactly one record, and
    // nothing under it is removed.
    EXPECT_EQ(channel_.takeMessages(handlers_), 0U);
    EXPECT_TRUE(channel_.delivered().empty());
    EXPECT_TRUE(channel_.delivered().empty());
    std::size_t warnings = 0;
    for (const auto& record : log.records()) {
        warnings += record.message.find("folder.json") != std::string::npos ? 1U : 0U;
    }
    EXPECT_EQ(warnings, 1U);
    EXPECT_TRUE(log.contains("00000000000000000001-1-1.json", core::LogLevel::warning));
    EXPECT_TRUE(fs::exists(folder / "folder.json" / "kept.txt"));
    EXPECT_EQ(seen_, std::vector<std::string>{"link a://d"});
}

TEST_F(LocalPushChannelTest, KeepsOnlyTheNewestDeliveries) {
    std::vector<std::string> identifiers;
    // Three more than kept, so delivering past the limit has to drop the three oldest.
    for (std::size_t n = 0; n < LocalPushChannel::kKeptDeliveries + 3; ++n) {
        auto identifier = channel_.deliver(R"({"e_id":")" + std::to_string(n) + R"("})");
        ASSERT_TRUE(identifier);
        identifiers.push_back(*identifier);
    }
    const auto kept = channel_.deliveredIdentifiers();
    ASSERT_EQ(kept.size(), LocalPushChannel::kKeptDeliveries);
    EXPECT_EQ(kept.front(), identifiers[3]) << "the three oldest went";
    EXPECT_EQ(kept.back(), identifiers.back());

    // One that went, or a name the channel never writes, reads as nothing, quietly for the
    // one that simply went.
    core::ScopedLogCapture log;
    // Both reads return nothing, and the log check below covers both of them.
    EXPECT_FALSE(channel_.deliveredPush(identifiers[0]));
    EXPECT_FALSE(channel_.deliveredPush("../inbox/x.json"));
    EXPECT_TRUE(log.records().empty());
    const auto newest = channel_.deliveredPush(identifiers.back());
    ASSERT_TRUE(newest);
    // The newest payload holds its own number, kKeptDeliveries + 2.
    EXPECT_NE(newest->payload.find(std::to_string(LocalPushChannel::kKeptDeliveries + 2)),
              std::string::npos);
}

}  // namespace
}  // namespace platform::notify
