// The desktop's opener as it really runs: `xdg-open` started, waited for, its exit told.
#include "platform/ui/desktop_opener.hpp"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <optional>

#include "platform/core/main_queue.hpp"
#include "tests/support/main_queue_arrivals.hpp"
#include "tests/support/stand_in_opener.hpp"

namespace platform::ui {
namespace {

namespace fs = std::filesystem;
using riri::testing::StandInOpener;

class DesktopOpenerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "riri-opener-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        core::MainQueue::shared().reset();
        core::MainQueue::shared().adoptCurrentThread();
    }
    void TearDown() override {
        core::MainQueue::shared().reset();
        fs::remove_all(folder_);
    }

    /// How the opener answered for the target.
    static std::optional<bool> answerFor(XdgOpener& opener, const std::string& target) {
        std::optional<bool> answer;
        opener.open(target, [&](bool opened) { answer = opened; });
        EXPECT_FALSE(answer) << "never told on the calling turn";
        EXPECT_TRUE(riri::testing::runMainQueueUntilArrivals([&] { return answer.has_value(); }));
        return answer;
    }

    fs::path folder_;
};

TEST_F(DesktopOpenerTest, TellsHowTheOpenerEnded) {
    StandInOpener standIn(folder_);
    // The stand-in's exit decides, however long a loaded machine takes to start it and see
    // it end: one that fails must not be taken for one that keeps running.
    XdgOpener opener(60.0);
    EXPECT_TRUE(opener.canOpen());
    const std::string target = "https://example.org/a b?c=$(touch x)";
    EXPECT_EQ(answerFor(opener, target), true);

    standIn.setOutcome(StandInOpener::Outcome::fails);
    EXPECT_EQ(answerFor(opener, "/tmp/quake_events.kml"), false) << "no application for it";

    // An opener that runs the application in its place has started it.
    standIn.setOutcome(StandInOpener::Outcome::keepsRunning);
    XdgOpener settling(1.0);
    EXPECT_EQ(answerFor(settling, "mailto:a@example.org"), true);

    EXPECT_EQ(standIn.handed(),
              (std::vector<std::string>{target, "/tmp/quake_events.kml", "mailto:a@example.org"}))
        << "each target one argument, never through a shell";
}

TEST_F(DesktopOpenerTest, RefusesWhatMustNotReachTheOpener) {
    StandInOpener standIn(folder_);
    XdgOpener opener(1.0);
    EXPECT_EQ(answerFor(opener, "--help"), false) << "read as an option";
    EXPECT_EQ(answerFor(opener, ""), false);
    {
        // No desktop session: nothing to open anything in.
        const std::string display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        const std::optional<std::string> keptWayland =
            wayland ? std::optional<std::string>(wayland) : std::nullopt;
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        EXPECT_FALSE(opener.canOpen());
        EXPECT_EQ(answerFor(opener, "https://example.org"), false);
        ::setenv("DISPLAY", display.c_str(), 1);
        if (keptWayland) {
            ::setenv("WAYLAND_DISPLAY", keptWayland->c_str(), 1);
        }
    }
    EXPECT_TRUE(standIn.handed().empty());
}

}  // namespace
}  // namespace platform::ui
