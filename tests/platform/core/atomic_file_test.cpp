#include "platform/core/atomic_file.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tests/platform/core/scoped_environment.hpp"

using namespace platform::core;
using platform::core::testing::TemporaryFolder;

namespace {

/// The id of a process that has ended and been reaped.
pid_t endedProcessId() {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

}  // namespace

TEST(AtomicFile, AWriteRemovesOnlyStaleTemporariesOfItsOwnTarget) {
    TemporaryFolder folder;
    const std::string dead = std::to_string(endedProcessId());
    const std::string alive = std::to_string(::getppid());
    const std::string self = std::to_string(::getpid());
    struct Leftover {
        std::string name;
        bool hoursOld;
        bool kept;
    };
    const Leftover leftovers[] = {
        {".settings.plist." + dead + ".a1B2c3", false, false},  // its writer died mid-write
        {".settings.plist." + alive + ".a1B2c3", false, true},  // another live process writes
        {".settings.plist." + self + ".d4E5f6", false, true},   // another thread of ours writes
        {".settings.plist." + alive + ".g7H8i9", true, false},  // abandoned: the id was reused
        {".settings.plist.Zz9Yy8", false, true},  // named before ids were added, maybe live
        {".settings.plist.Xx7Ww6", true, false},  // ... and abandoned
        {".other.plist." + dead + ".a1B2c3", false, true},  // another target's
        {".settings.plist.lock", true, true},               // the defaults' lock file
        {".settings.plist.0.a1B2c3", true, true},           // not a name a writer makes
    };
    for (const auto& leftover : leftovers) {
        const std::string path = folder.path() + "/" + leftover.name;
        std::ofstream(path) << "half";
        if (leftover.hoursOld) {
            std::filesystem::last_write_time(
                path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
        }
    }

    ASSERT_TRUE(writeFileAtomically(folder.path() + "/settings.plist", "whole"));

    std::set<std::string> expected{"settings.plist"};
    for (const auto& leftover : leftovers) {
        if (leftover.kept) {
            expected.insert(leftover.name);
        }
    }
    EXPECT_EQ(namesIn(folder.path()), expected);
    EXPECT_EQ(readFileContents(folder.path() + "/settings.plist"), "whole");
}

TEST(AtomicFile, AWriterKilledBeforeItsRenameLeavesNothingAfterTheNextWrite) {
    TemporaryFolder folder;
    const std::string target = folder.path() + "/countrydata.json";
    ASSERT_TRUE(writeFileAtomically(target, "old"));
    // A child that creates its temporary the way a writer does and dies before the rename.
    const pid_t child = ::fork();
    if (child == 0) {
        const std::string temporary =
            folder.path() + "/.countrydata.json." + std::to_string(::getpid()) + ".aaaaaa";
        std::ofstream(temporary) << "new, half writ";
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(namesIn(folder.path()).size(), 2u);
    EXPECT_EQ(readFileContents(target), "old") << "the reader never saw the half file";

    ASSERT_TRUE(writeFileAtomically(target, "new"));
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"countrydata.json"});
}

TEST(FileRewrite, AReaderHoldingTheFileOpenKeepsReadingItsVersionWhole) {
    // A state rewritten again and again while another process still reads an earlier version:
    // no later write may land in the file that reader holds, whatever is flushed.
    for (const auto durability : {Durability::none, Durability::contents, Durability::renamed}) {
        TemporaryFolder folder;
        const std::string path = folder.path() + "/state.json";
        ASSERT_TRUE(writeFileAtomically(path, "first version", durability));
        std::ifstream reader(path);
        for (const auto* later : {"second, a longer version", "third", "fourth version"}) {
            ASSERT_TRUE(writeFileAtomically(path, later, durability));
        }
        const std::string held{std::istreambuf_iterator<char>(reader), {}};
        EXPECT_EQ(held, "first version") << static_cast<int>(durability);
        EXPECT_EQ(readFileContents(path), "fourth version");
        EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"state.json"});
    }
}

TEST(FileRewrite, ConcurrentWritersNeverLeaveAMixedFile) {
    TemporaryFolder folder;
    const std::string path = folder.path() + "/state.json";
    // Versions of different lengths, so that a write over a copy in use would show.
    const std::string shortVersion(300, 'a');
    const std::string longVersion(900, 'b');
    ASSERT_TRUE(writeFileAtomically(path, shortVersion, Durability::contents));
    std::vector<pid_t> writers;
    for (const auto* version : {&shortVersion, &longVersion}) {
        const pid_t child = ::fork();
        if (child == 0) {
            bool ok = true;
            for (int i = 0; i < 300; ++i) {
                ok = writeFileAtomically(path, *version, Durability::contents) && ok;
            }
            ::_exit(ok ? 0 : 1);
        }
        writers.push_back(child);
    }
    std::set<std::string> seen;
    for (int i = 0; i < 300; ++i) {
        seen.insert(readFileContents(path).value_or("missing"));
    }
    for (const pid_t writer : writers) {
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    seen.insert(readFileContents(path).value_or("missing"));
    for (const auto& contents : seen) {
        EXPECT_TRUE(contents == shortVersion || contents == longVersion)
            << contents.size() << " bytes: " << contents.substr(0, 40);
    }
}
