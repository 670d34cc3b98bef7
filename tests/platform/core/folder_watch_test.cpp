// The folder watch: what arrives is told to the main queue, and nothing once it ends.

#include "platform/core/folder_watch.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/core/atomic_file.hpp"
#include "platform/core/main_queue.hpp"
#include "tests/platform/core/scoped_environment.hpp"
#include "tests/support/main_queue_arrivals.hpp"

namespace platform::core {
namespace {

class FolderWatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto& queue = MainQueue::shared();
        queue.reset();
        queue.adoptCurrentThread();
        std::filesystem::create_directory(messages_);
        std::filesystem::create_directory(kept_);
    }
    void TearDown() override { MainQueue::shared().reset(); }

    /// Runs the main queue until `done` holds, woken by the blocks the watch's thread adds
    /// (`run` false: only until the first such block waits).
    static bool runUntil(const std::function<bool()>& done, bool run = true) {
        return riri::testing::runMainQueueUntilArrivals(done, run);
    }

    static bool holds(const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    testing::TemporaryFolder home_;
    std::string messages_ = home_.path() + "/messages";
    std::string kept_ = home_.path() + "/kept";
};

TEST_F(FolderWatchTest, TellsFilesMovedInOrClosedAfterWritingPerFolder) {
    std::vector<std::string> messages;
    std::vector<std::string> kept;
    auto watch = FolderWatch::start({messages_, kept_}, [&](FolderWatch::Arrivals arrivals) {
        ASSERT_EQ(arrivals.names.size(), 2U);
        messages.insert(messages.end(), arrivals.names[0].begin(), arrivals.names[0].end());
        kept.insert(kept.end(), arrivals.names[1].begin(), arrivals.names[1].end());
        EXPECT_FALSE(arrivals.lost || arrivals.overflowed);
    });
    ASSERT_TRUE(watch);
    ASSERT_TRUE(writeFileAtomically(messages_ + "/a.json", "{}"));  // moved in
    std::ofstream(kept_ + "/b.json") << "{}";                       // written and closed
    std::filesystem::create_directory(messages_ + "/folder.json");  // no file: not told
    ASSERT_TRUE(runUntil([&] { return holds(messages, "a.json") && holds(kept, "b.json"); }));
    EXPECT_FALSE(holds(messages, "folder.json"));
    EXPECT_FALSE(holds(kept, "a.json"));
}

TEST_F(FolderWatchTest, NothingIsToldOnceTheWatchEnds) {
    int calls = 0;
    auto watch = FolderWatch::start({messages_}, [&](FolderWatch::Arrivals) { ++calls; });
    ASSERT_TRUE(watch);
    ASSERT_TRUE(writeFileAtomically(messages_ + "/a.json", "{}"));
    // The thread has seen it: its call waits on the main queue.
    ASSERT_TRUE(runUntil([] { return MainQueue::shared().secondsUntilWork().has_value(); },
                         /*run=*/false));
    watch.reset();
    MainQueue::shared().runUntilIdle();
    EXPECT_EQ(calls, 0);
}

TEST_F(FolderWatchTest, AFolderThatGoesIsToldLostAndOneMissingIsRefused) {
    bool lost = false;
    auto watch = FolderWatch::start({messages_, kept_},
                                    [&](FolderWatch::Arrivals arrivals) { lost |= arrivals.lost; });
    ASSERT_TRUE(watch);
    std::filesystem::remove(kept_);
    EXPECT_TRUE(runUntil([&] { return lost; }));
    EXPECT_FALSE(FolderWatch::start({home_.path() + "/missing"}, [](FolderWatch::Arrivals) {}));
}

}  // namespace
}  // namespace platform::core
