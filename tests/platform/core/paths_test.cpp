/*
 * Tests the functions that give the app's data, documents, preferences, caches, temporary and
 * app-group folders. With RIRIDODORI_HOME unset they derive from the XDG data and cache variables
 * or from HOME; with it set, all of them sit below that one folder. Further checks cover folders
 * made at mode 0700 whatever the umask, the validation of app-group names, and expandTilde
 * replacing only a leading "~". ScopedEnvironment and TemporaryFolder undo each test's changes.
 */
#include "platform/core/paths.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/platform/core/scoped_environment.hpp"

using namespace platform::core;
using platform::core::testing::ScopedEnvironment;
using platform::core::testing::TemporaryFolder;

namespace fs = std::filesystem;

TEST(Paths, FollowXdgAndAreCreatedOnDemand) {
    TemporaryFolder folder;
    ScopedEnvironment environment;
    // Passing std::nullopt unsets RIRIDODORI_HOME, so the XDG variables decide the paths.
    environment.set("RIRIDODORI_HOME", std::nullopt);
    environment.set("XDG_DATA_HOME", folder.path() + "/share");
    environment.set("XDG_CACHE_HOME", folder.path() + "/cache");

    EXPECT_EQ(dataDirectory(), folder.path() + "/share/riridodori");
    EXPECT_EQ(documentsDirectory(), folder.path() + "/share/riridodori/Documents");
    EXPECT_EQ(preferencesDirectory(), folder.path() + "/share/riridodori/Preferences");
    EXPECT_EQ(cachesDirectory(), folder.path() + "/cache/riridodori");
    EXPECT_EQ(temporaryDirectory(), folder.path() + "/cache/riridodori/tmp");
    // These leaf folders exist after the calls above, so asking for a path also creates it.
    for (const auto& created :
         {documentsDirectory(), preferencesDirectory(), temporaryDirectory()}) {
        EXPECT_TRUE(fs::is_directory(created)) << created;
    }

    // A relative XDG value is ignored, as the XDG rules say.
    environment.set("XDG_CACHE_HOME", "relative/cache");
    // With the relative XDG value ignored, the cache falls back to HOME followed by "/.cache".
    environment.set("HOME", folder.path() + "/home");
    EXPECT_EQ(cachesDirectory(), folder.path() + "/home/.cache/riridodori");
}

TEST(Paths, OneVariableMovesThemAll) {
    TemporaryFolder folder;
    ScopedEnvironment environment;
    environment.set("RIRIDODORI_HOME", folder.path());
    // An absolute XDG_DATA_HOME is set only to show that RIRIDODORI_HOME takes precedence over it.
    environment.set("XDG_DATA_HOME", "/nonexistent/share");
    EXPECT_EQ(dataDirectory(), folder.path() + "/data");
    EXPECT_EQ(cachesDirectory(), folder.path() + "/cache");
    EXPECT_EQ(temporaryDirectory(), folder.path() + "/tmp");
    EXPECT_EQ(appGroupContainer("group.org.orvandi.Riridodori"),
              folder.path() + "/data/AppGroups/group.org.orvandi.Riridodori");
}

namespace {

unsigned modeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    // The mask keeps the permission, setuid, setgid and sticky bits and drops the file-type bits
    // of st_mode.
    return info.st_mode & 07777U;
}

/// The process umask for a scope.
class ScopedUmask {
  public:
    // umask returns the previous mask, which the destructor puts back.
    explicit ScopedUmask(mode_t mask) : saved_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(saved_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

  private:
    mode_t saved_;
};

}  // namespace

TEST(Paths, FoldersAreClosedToOthersWhateverTheUmask) {
    TemporaryFolder folder;
    ScopedEnvironment environment;
    const std::string home = folder.path() + "/home";
    environment.set("RIRIDODORI_HOME", home);
    // An earlier version's folder, open for listing, with a tile of a place looked at.
    fs::create_directories(home + "/data/Documents/tiles");
    // These folders already exist at 0755. The checks below expect data and Documents tightened to
    // 0700, while home itself keeps 0755.
    for (const auto& old : {home, home + "/data", home + "/data/Documents"}) {
        ::chmod(old.c_str(), 0755);
    }
    {
        ScopedUmask open(0);  // folders made now would be 0777 if the mode came from it
        for (const auto& made :
             {dataDirectory(), cachesDirectory(), temporaryDirectory(), documentsDirectory(),
              preferencesDirectory(), *appGroupContainer("group.org.orvandi.Riridodori")}) {
            EXPECT_EQ(modeOf(made), 0700U) << made;
        }
        // Only a and b are missing below the existing tiles folder; both are created, and each
        // must get 0700.
        ASSERT_TRUE(makePrivateFolder(home + "/data/Documents/tiles/a/b"));
        for (const auto& made :
             {home + "/data/Documents/tiles/a", home + "/data/Documents/tiles/a/b"}) {
            EXPECT_EQ(modeOf(made), 0700U) << made;
        }
    }
    EXPECT_EQ(modeOf(home), 0755U) << "the folder the user chose is left as it is";
    std::ofstream(home + "/file") << "x";
    // The parent here is the regular file written just above, so nothing can be created below it.
    EXPECT_FALSE(makePrivateFolder(home + "/file/below")) << "not a folder";
}

TEST(Paths, AppGroupNamesMustBeReverseDns) {
    TemporaryFolder folder;
    ScopedEnvironment environment;
    environment.set("RIRIDODORI_HOME", folder.path());
    // Refused: empty names, names without the "group." prefix and at least two further parts, and
    // names with empty parts. Names holding a slash, "..", or a space are refused too, as is an
    // upper-case prefix.
    for (const char* bad :
         {"", "group.", "group.org", "org.orvandi.Riridodori", "group..org.x", "group.org.x.",
          "group.org/x.y", "group.org.x/../../y", "group.org.x y", "Group.org.x"}) {
        EXPECT_FALSE(appGroupContainer(bad)) << bad;
    }
    // Hyphens, digits and underscores inside the parts are accepted.
    EXPECT_TRUE(appGroupContainer("group.org.orvandi-2.Riri_dodori"));

    // A container that cannot be created is none: a file stands where its folder would be.
    std::filesystem::create_directories(folder.path() + "/data/AppGroups");
    { std::ofstream(folder.path() + "/data/AppGroups/group.org.blocked"); }
    EXPECT_FALSE(appGroupContainer("group.org.blocked"));
}

TEST(Paths, TildeExpandsToHome) {
    ScopedEnvironment environment;
    environment.set("HOME", "/home/someone");
    EXPECT_EQ(expandTilde("~/Documents/a.kml"), "/home/someone/Documents/a.kml");
    EXPECT_EQ(expandTilde("~"), "/home/someone");
    // Only a "~" that stands alone or is followed by "/" is expanded; "~user" forms and tildes
    // later in the path stay as they are.
    EXPECT_EQ(expandTilde("~other/x"), "~other/x");
    EXPECT_EQ(expandTilde("/abs/~/x"), "/abs/~/x");
}
