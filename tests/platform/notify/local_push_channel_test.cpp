#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "platform/core/clock.hpp"
#include "platform/notify/local_push_channel.hpp"
#include "platform/notify/notification.hpp"
#include "tests/platform/core/scoped_environment.hpp"

namespace platform::notify {
namespace {

class LocalPushChannelTest : public ::testing::Test {
  protected:
    void SetUp() override { environment_.set("RIRIDODORI_HOME", home_.path()); }
    core::testing::TemporaryFolder home_;
    core::testing::ScopedEnvironment environment_;
};

TEST_F(LocalPushChannelTest, DeliversPrivateFilesInOrder) {
    auto first = LocalPushChannel::deliver(R"({"aps":{"alert":"one"},"e_id":"1"})");
    auto second = LocalPushChannel::deliver(R"({"aps":{"alert":"two"},"e_id":"2"})");
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(LocalPushChannel::deliver("not json"));
    EXPECT_FALSE(LocalPushChannel::deliver("[1]"));

    const auto folder = LocalPushChannel::folder();
    ASSERT_TRUE(folder);
    struct stat info {};
    ASSERT_EQ(::stat(folder->c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((*folder + "/" + *first).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0077, 0u);

    auto delivered = LocalPushChannel::delivered();
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0].identifier, *first);
    EXPECT_NE(delivered[1].payload.find("\"two\""), std::string::npos);
    auto notification =
        Notification::fromPayload(delivered[1].payload, delivered[1].identifier, delivered[1].date);
    ASSERT_TRUE(notification);
    EXPECT_EQ(notification->request.content.body, "two");

    EXPECT_TRUE(LocalPushChannel::remove(*first));
    EXPECT_FALSE(LocalPushChannel::remove(*first));
    EXPECT_FALSE(LocalPushChannel::remove("../../etc/passwd"));
    EXPECT_EQ(LocalPushChannel::delivered().size(), 1u);
}

TEST_F(LocalPushChannelTest, RefusesWhatOthersCouldHaveWritten) {
    const auto folder = LocalPushChannel::folder();
    ASSERT_TRUE(folder);
    const std::string planted = *folder + "/00000000000000000001-1-1.json";
    std::ofstream(planted) << R"({"e_id":"planted"})";
    ::chmod(planted.c_str(), 0666);
    std::ofstream(*folder + "/notes.txt") << "{}";
    EXPECT_TRUE(LocalPushChannel::delivered().empty());

    ::chmod(folder->c_str(), 0777);
    EXPECT_FALSE(LocalPushChannel::folder());
    EXPECT_FALSE(LocalPushChannel::deliver(R"({"e_id":"1"})"));
}

}  // namespace
}  // namespace platform::notify
