#include "platform/core/user_defaults.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <thread>

#include "platform/core/atomic_file.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/log.hpp"
#include "platform/core/paths.hpp"
#include "tests/platform/core/scoped_environment.hpp"

using namespace platform::core;
using platform::core::testing::ScopedEnvironment;
using platform::core::testing::TemporaryFolder;

namespace {

constexpr const char* kGroup = "group.org.orvandi.Riridodori";

class UserDefaultsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        environment_.set("RIRIDODORI_HOME", home_.path());
        UserDefaults::resetSharedInstancesForTesting();
    }
    void TearDown() override { UserDefaults::resetSharedInstancesForTesting(); }

    TemporaryFolder home_;
    ScopedEnvironment environment_;
};

}  // namespace

TEST_F(UserDefaultsTest, TypedReadsConvertOnlyBetweenNumbersAndFlags) {
    auto defaults = UserDefaults::standard();
    defaults->set("text", "5");
    defaults->set("int", 7);
    defaults->set("real", -2.9);
    defaults->set("hugeReal", 1e300);
    defaults->set("nan", std::nan(""));
    defaults->set("yes", true);
    defaults->set("date", Date{1'700'000'000.5});
    defaults->set("data", PlistData{1, 2});
    defaults->set("list", PlistArray{"a"});
    defaults->set("map", PlistDictionary{{"k", 1}});

    struct Row {
        const char* key;
        bool boolean;
        std::int64_t integer;
        double real;
    };
    const Row rows[] = {
        {"missing", false, 0, 0.0}, {"text", false, 0, 0.0},      {"int", true, 7, 7.0},
        {"real", true, -2, -2.9},   {"hugeReal", true, 0, 1e300}, {"yes", true, 1, 1.0},
        {"date", false, 0, 0.0},    {"list", false, 0, 0.0},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(defaults->boolean(row.key), row.boolean) << row.key;
        EXPECT_EQ(defaults->integer(row.key), row.integer) << row.key;
        EXPECT_EQ(defaults->doubleValue(row.key), row.real) << row.key;
    }
    EXPECT_EQ(defaults->integer("nan"), 0);
    EXPECT_EQ(defaults->floatValue("real"), -2.9F);
    EXPECT_EQ(defaults->floatValue("hugeReal"), std::numeric_limits<float>::infinity());

    EXPECT_EQ(defaults->string("text"), "5");
    EXPECT_FALSE(defaults->string("int")) << "a number is not a text";
    EXPECT_EQ(defaults->date("date"), Date{1'700'000'000.5});
    EXPECT_FALSE(defaults->date("text"));
    EXPECT_EQ(defaults->data("data"), (PlistData{1, 2}));
    EXPECT_EQ(defaults->array("list"), (PlistArray{"a"}));
    EXPECT_EQ(defaults->dictionary("map"), (PlistDictionary{{"k", 1}}));
    EXPECT_FALSE(defaults->dictionary("list"));
    EXPECT_TRUE(defaults->contains("text"));
    EXPECT_FALSE(defaults->contains("missing"));

    defaults->remove("text");
    EXPECT_FALSE(defaults->contains("text"));
    EXPECT_FALSE(defaults->object("text"));
}

TEST_F(UserDefaultsTest, EveryChangeReachesTheFile) {
    auto defaults = UserDefaults::standard();
    EXPECT_EQ(defaults->filePath(), preferencesDirectory() + "/org.orvandi.Riridodori.plist");
    defaults->set("State.units", "metric");
    defaults->set("Settings.map.filter", 2);
    defaults->remove("Settings.map.filter");

    auto onDisk = readPlistFile(defaults->filePath());
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(*onDisk, PlistValue(PlistDictionary{{"State.units", "metric"}}));

    UserDefaults::resetSharedInstancesForTesting();
    EXPECT_EQ(UserDefaults::standard()->string("State.units"), "metric") << "next launch";
}

TEST_F(UserDefaultsTest, SuitesAreSharedPerNameAndRefuseBadNames) {
    auto group = UserDefaults::suite(kGroup);
    ASSERT_TRUE(group);
    EXPECT_EQ(UserDefaults::suite(kGroup), group);
    EXPECT_EQ(group->filePath(),
              *appGroupContainer(kGroup) + "/Library/Preferences/" + kGroup + ".plist");
    EXPECT_EQ(group->suiteName(), kGroup);

    auto other = UserDefaults::suite("org.orvandi.Other");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->filePath(), preferencesDirectory() + "/org.orvandi.Other.plist");

    for (const char* bad : {"", "plain", "org.orvandi.Riridodori", "group.org/../x",
                            "../../etc/passwd", "group.org..x"}) {
        EXPECT_FALSE(UserDefaults::suite(bad)) << bad;
    }
    // A suite whose folder cannot be created cannot be opened.
    std::filesystem::create_directories(home_.path() + "/data/AppGroups/group.org.blocked");
    { std::ofstream(home_.path() + "/data/AppGroups/group.org.blocked/Library"); }
    EXPECT_FALSE(UserDefaults::suite("group.org.blocked"));
}

TEST_F(UserDefaultsTest, SeesWhatAnotherProcessWrote) {
    auto mine = UserDefaults::suite(kGroup);
    ASSERT_TRUE(mine);
    mine->set("State.gps.cc", "IT");
    // Another process has its own instance on the same file.
    UserDefaults theirs(kGroup, mine->filePath());
    EXPECT_EQ(theirs.string("State.gps.cc"), "IT");

    theirs.set("State.gps.countryName", "Italy");
    EXPECT_EQ(mine->string("State.gps.countryName"), "Italy");

    mine->set("State.units", "imperial");  // keeps the key that the other process added
    EXPECT_EQ(theirs.string("State.gps.countryName"), "Italy");
    EXPECT_EQ(theirs.string("State.units"), "imperial");

    std::filesystem::remove(mine->filePath());
    EXPECT_FALSE(mine->contains("State.gps.cc")) << "a removed file empties the suite";
}

TEST_F(UserDefaultsTest, ConcurrentWritersLoseNothing) {
    auto group = UserDefaults::suite(kGroup);
    ASSERT_TRUE(group);
    std::string path = group->filePath();
    constexpr int kWrites = 25;

    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        UserDefaults other(kGroup, path);
        for (int i = 0; i < kWrites; ++i) {
            other.set("child." + std::to_string(i), i);
        }
        ::_exit(0);
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kWrites; ++i) {
                group->set("thread" + std::to_string(t) + "." + std::to_string(i), i);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    auto onDisk = readPlistFile(path);
    ASSERT_TRUE(onDisk && onDisk->get<PlistDictionary>());
    EXPECT_EQ(onDisk->get<PlistDictionary>()->size(), std::size_t{3 * kWrites});
    EXPECT_EQ(group->integer("child.24"), 24);
}

TEST_F(UserDefaultsTest, FailedWriteIsKeptAndRetriedBySynchronize) {
    std::string folder = home_.path() + "/later";
    UserDefaults defaults("org.orvandi.Test", folder + "/org.orvandi.Test.plist");
    EXPECT_FALSE(defaults.set("k", "v")) << "the caller learns that the file lacks it";
    EXPECT_EQ(defaults.string("k"), "v") << "the change stays in memory";
    EXPECT_FALSE(defaults.remove("absent")) << "an earlier change is still missing";
    EXPECT_FALSE(defaults.synchronize());

    std::filesystem::create_directories(folder);
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(readPlistFile(defaults.filePath()), PlistValue(PlistDictionary{{"k", "v"}}));
    EXPECT_TRUE(defaults.set("k", "w"));
    EXPECT_TRUE(defaults.remove("absent"));
}

namespace {

/// Files in `folder` whose names start with `prefix`.
std::vector<std::filesystem::path> filesStartingWith(const std::string& folder,
                                                     const std::string& prefix) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0) {
            found.push_back(entry.path());
        }
    }
    return found;
}

}  // namespace

TEST_F(UserDefaultsTest, FilesThatCannotBeTakenInAreRefusedAndMovedAsideBeforeTheNextWrite) {
    Clock::install(std::make_shared<ManualClock>(Date{1'700'000'000.0}));
    struct RestoreClock {
        ~RestoreClock() { Clock::install(nullptr); }
    } restoreClock;
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        std::filesystem::file_type kept;
        const char* reason;
    };
    const Case cases[] = {
        {"a FIFO, which would block a plain open for ever",
         [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         std::filesystem::file_type::fifo, "not a regular file"},
        {"a 600 MB file (sparse), far beyond any settings file",
         [](const std::string& path) {
             std::ofstream(path) << "x";
             std::filesystem::resize_file(path, 600u * 1024 * 1024);
         },
         std::filesystem::file_type::regular, "larger than the limit"},
        {"a cut property list",
         [](const std::string& path) { std::ofstream(path) << "<plist><dict><key>half"; },
         std::filesystem::file_type::regular, "not a property-list dictionary"},
        {"a property list that is not a dictionary",
         [](const std::string& path) {
             ASSERT_TRUE(writePlistFileAtomically(path, PlistArray{"a"}));
         },
         std::filesystem::file_type::regular, "not a property-list dictionary"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(preferencesDirectory());
        UserDefaults::resetSharedInstancesForTesting();
        const std::string folder = preferencesDirectory();
        const std::string path = folder + "/org.orvandi.Riridodori.plist";
        c.make(path);

        ScopedLogCapture log;
        auto defaults = UserDefaults::standard();
        EXPECT_FALSE(defaults->contains("k"));
        EXPECT_FALSE(defaults->contains("k"));
        EXPECT_EQ(log.records().size(), 1u) << "one warning, not one per access";
        EXPECT_TRUE(log.contains(path, LogLevel::warning));
        EXPECT_TRUE(log.contains(c.reason, LogLevel::warning));

        defaults->set("k", true);
        EXPECT_EQ(readPlistFile(path), PlistValue(PlistDictionary{{"k", true}}));
        const auto aside =
            filesStartingWith(folder, "org.orvandi.Riridodori.plist.unreadable-20231114T221320Z");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(std::filesystem::symlink_status(aside[0]).type(), c.kept);
        EXPECT_TRUE(log.contains(aside[0].string(), LogLevel::warning));
    }
}

TEST_F(UserDefaultsTest, AFileBrokenBehindOurBackKeepsTheKeysKnownAndIsKeptAside) {
    auto defaults = UserDefaults::standard();
    defaults->set("a", 1);
    defaults->set("b", 2);
    const std::string path = defaults->filePath();
    // Another process (or a disk fault) leaves a file that does not parse.
    ASSERT_TRUE(writeFileAtomically(path, "bplist00 torn"));

    ScopedLogCapture log;
    EXPECT_EQ(defaults->integer("a"), 1) << "what was known stays readable";
    defaults->set("c", 3);
    EXPECT_EQ(readPlistFile(path), PlistValue(PlistDictionary{{"a", 1}, {"b", 2}, {"c", 3}}));
    const auto aside =
        filesStartingWith(preferencesDirectory(), "org.orvandi.Riridodori.plist.unreadable-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readFileContents(aside[0].string()), "bplist00 torn");
}
