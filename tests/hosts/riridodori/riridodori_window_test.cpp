// The application in a real window on a virtual X server: a click on a tab changes the screen,
// drags and the wheel go through the same input, and the window closes after the steps only
// when asked to.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/hosts/host_runner.hpp"
#include "tools/backend-sim/backend_simulator.hpp"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(RiridodoriWindowTest, ClickOnATabChangesTheWindow) {
    const char* xvfb = "/usr/bin/Xvfb";
    if (!fs::exists(xvfb)) {
        GTEST_SKIP() << "no Xvfb";
    }
    std::string pattern = (fs::temp_directory_path() / "riri-window-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;

    riri::sim::BackendSimulator simulator;
    ASSERT_TRUE(simulator.start(0));
    // The X server picks a free display and tells it on a pipe.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t server = ::fork();
    if (server == 0) {
        ::close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        ::execl(xvfb, xvfb, "-displayfd", fd.c_str(), "-screen", "0", "800x1000x24", "-nolisten",
                "tcp", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string display;
    char c = 0;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') {
        display += c;
    }
    ::close(fds[0]);
    ASSERT_FALSE(display.empty());

    const fs::path out = folder / "out";
    // Under the leak checker the windowed run keeps its address and undefined-behaviour checks
    // but not the leak check: SDL loads the desktop bus library for its input methods, leaves
    // that library's process-wide blocks behind on purpose and unloads it, so the checker can
    // no longer name the library in a suppression. The headless runs keep the leak check.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    const auto run = riri::testing::runProgram(
        RIRI_APP_EXECUTABLE,
        {"--exit-after-steps", "--out", out.string(), "--steps",
         // A first launch shows the permission primer 2.5 s in, over the tabs; closed first
         // so that the click does not depend on how fast the launch went.
         "wait 3; tap Close; wait 0.5; shot before; click 146 820; wait 0.3; shot after;"
         " drag 200 400 200 200; wheel 200 400 3; wait 0.3; shot moved"},
        {{"ASAN_OPTIONS", std::string(sanitizer != nullptr ? sanitizer : "") + ":detect_leaks=0"},
         {"DISPLAY", ":" + display},
         {"RIRIDODORI_HOME", (folder / "home").string()},
         {"RIRIDODORI_CDN_HOST", "127.0.0.1:" + std::to_string(simulator.port())}});
    const std::string& output = run.output;
    EXPECT_EQ(run.status, 0) << output;
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
    simulator.stop();

    EXPECT_NE(output.find("window 390x844"), std::string::npos) << output;
    const auto before = readFile(out / "before.json");
    const auto after = readFile(out / "after.json");
    EXPECT_FALSE(before.empty());
    EXPECT_NE(before, after);
    EXPECT_TRUE(fs::exists(out / "moved.png"));
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

}  // namespace
