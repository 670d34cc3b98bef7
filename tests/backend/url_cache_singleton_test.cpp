/*
 * Tests of the URL cache, which keeps values in one map and their expiry instants in another,
 * writes them to two property-list files and merges them with what other objects and processes
 * wrote. Each test runs against the manual clock from MainQueueTest, so expiry boundaries can be
 * hit exactly. The fixture gives every test its own home folder and resets the process-wide
 * instances before and after, so no entries or flags carry over. The cases cover expiry, the
 * separate dirty flag of each file, loading rules, write notifications, lifecycle purges, shared
 * containers, write-behind batching, and writes that race other threads and spawned writer
 * processes.
 */
#include "backend/url_cache_singleton.hpp"
#include "backend/url_cache_write_behind.hpp"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/app_notifications.hpp"
#include "platform/core/file_lock.hpp"
#include "platform/core/log.hpp"
#include "platform/core/notification_center.hpp"
#include "platform/core/property_list.hpp"
#include "platform/core/serial_queue.hpp"
#include "platform/core/user_defaults.hpp"
#include "tests/support/main_queue_fixture.hpp"
#include "tests/support/notification_recorder.hpp"

// Passed to posix_spawn so the writer children inherit RIRIDODORI_HOME from SetUp and write into
// this test's folder.
extern char** environ;

namespace riri {
namespace {

namespace core = platform::core;
namespace fs = std::filesystem;
using Data = UrlCacheSingleton::Data;

// Group name for the shared-container tests, used only as a name passed to the cache.
constexpr const char* kGroup = "group.org.orvandi.Riridodori";

/// A private home folder, a manual clock and fresh process-wide caches for each test.
class UrlCacheTest : public testing::MainQueueTest {
  protected:
    // The folder and RIRIDODORI_HOME are set before the shared instances are reset, so any
    // instance made afterwards resolves its file paths inside the new folder.
    void SetUp() override {
        MainQueueTest::SetUp();
        // mkdtemp rewrites the trailing XXXXXX in place, so it needs the writable buffer from
        // std::string::data rather than a temporary path string.
        std::string pattern = (fs::temp_directory_path() / "riri-urlcache-XXXXXX");
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        home_ = pattern;
        ::setenv("RIRIDODORI_HOME", home_.c_str(), 1);
        // Without this reset, a shared instance from an earlier test would keep its entries and
        // old file paths.
        UrlCacheSingleton::resetSharedInstancesForTesting();
        core::UserDefaults::resetSharedInstancesForTesting();
    }

    // The instances are reset before the folder is removed, so nothing still refers to files that
    // are about to disappear.
    void TearDown() override {
        UrlCacheSingleton::resetSharedInstancesForTesting();
        core::UserDefaults::resetSharedInstancesForTesting();
        ::unsetenv("RIRIDODORI_HOME");
        // The error_code overload keeps a failed removal from throwing during teardown.
        std::error_code ignored;
        fs::remove_all(home_, ignored);
        MainQueueTest::TearDown();
    }

    // Returns an empty dictionary when the file is missing, unreadable or has a non-dictionary
    // root, so tests can compare contents without checking first.
    static core::PlistDictionary readDictionary(const std::string& path) {
        auto value = core::readPlistFile(path);
        if (!value || value->get<core::PlistDictionary>() == nullptr) {
            return {};
        }
        return *value->get<core::PlistDictionary>();
    }

    fs::path home_;
};

// With a TTL of 60 the value is still returned at 59.999 s, and at 60.000 s it is gone. The read
// that finds it expired also removes it from both maps.
TEST_F(UrlCacheTest, ValueExpiresAtItsInstantAndLeavesBothDictionaries) {
    UrlCacheSingleton cache;
    cache.addStringToCache("Roma", "k", 60);
    clock().advance(59.999);
    EXPECT_EQ(cache.cacheStringForKey("k"), "Roma");
    clock().advance(0.001);  // exactly the expiry instant: no longer valid
    EXPECT_EQ(cache.cacheStringForKey("k"), std::nullopt);
    EXPECT_TRUE(cache.urlCache().empty());
    EXPECT_TRUE(cache.urlCache_expire().empty());
}

// Re-adding equal bytes marks only the expiry file as dirty. Different bytes under the same key
// mark the values file.
TEST_F(UrlCacheTest, AddingEqualValueOnlyRenewsTheExpiry) {
    UrlCacheSingleton cache;
    const Data bytes{1, 2, 3};
    cache.addDataToCache(bytes, "k", 100);
    EXPECT_TRUE(cache.needsCacheRewrite());
    ASSERT_TRUE(cache.writeToDisk());
    EXPECT_FALSE(cache.needsCacheRewrite());
    EXPECT_FALSE(cache.needsExpirationRewrite());

    clock().advance(50);
    cache.addDataToCache(bytes, "k", 100);
    EXPECT_FALSE(cache.needsCacheRewrite());
    EXPECT_TRUE(cache.needsExpirationRewrite());
    // The renewed expiry counts from the second add: at t=50 with TTL 100 it becomes t=150, not
    // t=100.
    EXPECT_EQ(cache.urlCache_expire().at("k"), core::now().addingSeconds(100));

    cache.addDataToCache(Data{9}, "k", 100);
    EXPECT_TRUE(cache.needsCacheRewrite());
    EXPECT_EQ(cache.cacheDataForKey("k"), Data{9});
}

// Valid only when the expiry lies strictly after now plus the margin. With an expiry of 1800 s, a
// margin of 600 passes, 1800 fails because the instants are equal, and 3600 fails. A missing key
// is never valid.
TEST_F(UrlCacheTest, StillValidComparesAgainstNowPlusMargin) {
    UrlCacheSingleton cache;
    cache.addStringToCache("x", "k", 1800);
    EXPECT_FALSE(cache.isStillValidInSecs(3600, "k"));
    EXPECT_TRUE(cache.isStillValidInSecs(600, "k"));
    EXPECT_FALSE(cache.isStillValidInSecs(1800, "k"));
    EXPECT_FALSE(cache.isStillValidInSecs(0, "missing"));
}

// Each coordinate is rounded to three decimals and joined by a comma: 41.90278 becomes 41.903 and
// -33.8688 becomes -33.869, and zero still prints its decimals.
TEST_F(UrlCacheTest, CoordinateKeysHaveThreeDecimals) {
    struct Case {
        double latitude, longitude;
        const char* key;
    };
    for (const Case& c : {Case{41.90278, 12.49636, "41.903,12.496"}, Case{0, 0, "0.000,0.000"},
                          Case{-33.8688, 151.2093, "-33.869,151.209"}}) {
        EXPECT_EQ(UrlCacheSingleton::keyForCoords({c.latitude, c.longitude}), c.key);
    }
}

TEST_F(UrlCacheTest, ArchivedObjectsRoundTripUnderTheirCoordinate) {
    UrlCacheSingleton cache;
    core::KeyedArchiver placemark("Placemark");
    placemark.encodeString("name", "Roma");
    placemark.encodeDouble("latitude", 41.9);
    cache.addToCache(placemark, platform::location::Coordinate{41.90278, 12.49636});

    // 41.9031 and 12.4958 round to the same 41.903,12.496 key as the stored coordinate, so the
    // archive is found.
    auto restored = cache.cacheForCoords({41.9031, 12.4958});  // same three decimals
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->className(), "Placemark");
    EXPECT_EQ(restored->decodeString("name"), "Roma");
    EXPECT_EQ(restored->decodeDouble("latitude"), 41.9);

    cache.addDataToCache(Data{1, 2, 3}, "plain");
    // Plain bytes that are not an archive give no object, even though the key exists.
    EXPECT_EQ(cache.cacheForUrlSerialized("plain"), std::nullopt);
    cache.removeCoordsFromCache({41.90278, 12.49636});
    EXPECT_EQ(cache._cacheForCoords_raw({41.90278, 12.49636}), std::nullopt);
}

// The inner scope destroys the first object before the reset, so the reload reads only what
// reached the files.
TEST_F(UrlCacheTest, WritesAndReloadsBothFiles) {
    {
        UrlCacheSingleton cache;
        cache.addStringToCache("text", "t", 3600);
        cache.addDataToCache(Data{0, 255}, "d", 7200);
        cache.addStringToCache("gone", "short", 10);
        ASSERT_TRUE(cache.writeToDisk());
    }
    UrlCacheSingleton::resetSharedInstancesForTesting();  // as a new launch
    // At t=60 the 10-second entry is past its expiry when the files are loaded.
    clock().advance(60);
    UrlCacheSingleton reloaded;
    EXPECT_EQ(reloaded.cacheStringForKey("t"), "text");
    EXPECT_EQ(reloaded.cacheDataForKey("d"), (Data{0, 255}));
    // Expired entries are dropped while loading.
    EXPECT_EQ(reloaded.urlCache().count("short"), 0u);
    // Dropping the expired entry at load marks the values file for rewriting.
    EXPECT_TRUE(reloaded.needsCacheRewrite());
}

// Values without an expiry file are not kept, because loading keeps only values that have an
// expiry beside them.
TEST_F(UrlCacheTest, ValuesFileWithoutExpiryFileStartsEmpty) {
    ASSERT_TRUE(core::writePlistFileAtomically(UrlCacheSingleton::cacheFilePath(),
                                               core::PlistDictionary{{"k", "v"}}));
    UrlCacheSingleton cache;
    EXPECT_TRUE(cache.urlCache().empty());
    EXPECT_TRUE(cache.urlCache_expire().empty());
}

// The file size is checked before any read, and an oversized values file leaves the cache empty
// with a warning.
TEST_F(UrlCacheTest, AValuesFileBeyondTheCapIsNotReadAndTheCacheStartsEmpty) {
    UrlCacheSingleton writer;
    writer.addStringToCache("kept", "k");
    ASSERT_TRUE(writer.writeToDisk());
    UrlCacheSingleton::resetSharedInstancesForTesting();
    // Sparse: 2 GB on paper, nothing on disk; refused by its size before any read.
    fs::resize_file(UrlCacheSingleton::cacheFilePath(), 2ull << 30);
    core::ScopedLogCapture log;
    UrlCacheSingleton cache;
    EXPECT_TRUE(cache.urlCache().empty());
    EXPECT_TRUE(log.contains("larger than the limit", core::LogLevel::warning));
}

// Loading keeps a key only when it has both a value and a date expiry. noExpiry lacks an expiry,
// noValue lacks a value, and badExpiry has text where a date belongs, so only "paired" survives.
TEST_F(UrlCacheTest, LoadKeepsOnlyValuesPairedWithAnExpiry) {
    // As left by a crash between the two file writes, plus entries of the wrong kind.
    const core::Date later = core::now().addingSeconds(3600);
    ASSERT_TRUE(core::writePlistFileAtomically(
        UrlCacheSingleton::cacheFilePath(),
        core::PlistDictionary{{"paired", "v"}, {"noExpiry", "v"}, {"badExpiry", "v"}}));
    ASSERT_TRUE(core::writePlistFileAtomically(
        UrlCacheSingleton::cacheExpireFilePath(),
        core::PlistDictionary{{"paired", later}, {"noValue", later}, {"badExpiry", "soon"}}));

    UrlCacheSingleton cache;
    EXPECT_EQ(cache.urlCache(), (std::map<std::string, UrlCacheSingleton::Value>{{"paired", "v"}}));
    EXPECT_EQ(cache.urlCache_expire(), (std::map<std::string, core::Date>{{"paired", later}}));
    // After the load filtered the strays, the write leaves both files holding just the paired
    // entry.
    ASSERT_TRUE(cache.writeToDisk()) << "both files are rewritten without the strays";
    EXPECT_EQ(readDictionary(UrlCacheSingleton::cacheFilePath()),
              (core::PlistDictionary{{"paired", "v"}}));
    EXPECT_EQ(readDictionary(UrlCacheSingleton::cacheExpireFilePath()),
              (core::PlistDictionary{{"paired", later}}));
}

// A change to the expiry alone rewrites only the expiry file. Deleting the values file beforehand
// shows that file is not touched, and URLSINGLETON_CACHE_WRITTEN is posted only when the values
// file is written.
TEST_F(UrlCacheTest, WriteOfExpiryOnlyWritesOneFileAndPostsNothing) {
    UrlCacheSingleton cache;
    cache.addStringToCache("v", "k", 100);
    ASSERT_TRUE(cache.writeToDisk());
    fs::remove(UrlCacheSingleton::cacheFilePath());

    testing::NotificationRecorder recorder({URLSINGLETON_CACHE_WRITTEN});
    cache.addStringToCache("v", "k", 200);
    ASSERT_TRUE(cache.writeToDisk());
    EXPECT_EQ(recorder.count(URLSINGLETON_CACHE_WRITTEN), 0u);
    EXPECT_FALSE(fs::exists(UrlCacheSingleton::cacheFilePath()));
    EXPECT_EQ(readDictionary(UrlCacheSingleton::cacheExpireFilePath()).at("k"),
              core::PlistValue(core::now().addingSeconds(200)));

    // A new value marks the values file dirty again, so this write posts the notification once.
    cache.addStringToCache("w", "k", 200);
    ASSERT_TRUE(cache.writeToDisk());
    EXPECT_EQ(recorder.count(URLSINGLETON_CACHE_WRITTEN), 1u);
}

// A folder with a child at the values path makes the atomic replace fail. The expiry file is still
// written and its flag cleared, while the values flag stays set and nothing is posted.
TEST_F(UrlCacheTest, FailedWriteKeepsTheFlagAndAnnouncesNothing) {
    UrlCacheSingleton cache;
    cache.addStringToCache("v", "k", 100);
    // A folder in place of the values file makes its replacement fail.
    fs::create_directories(UrlCacheSingleton::cacheFilePath() + "/blocker");

    testing::NotificationRecorder recorder({URLSINGLETON_CACHE_WRITTEN});
    EXPECT_FALSE(cache.writeToDisk());
    EXPECT_TRUE(cache.needsCacheRewrite());
    EXPECT_FALSE(cache.needsExpirationRewrite());  // the other file was written
    EXPECT_EQ(recorder.count(URLSINGLETON_CACHE_WRITTEN), 0u);

    // Once the folder is gone the retry succeeds, clears the flag and posts exactly once.
    fs::remove_all(UrlCacheSingleton::cacheFilePath());
    EXPECT_TRUE(cache.writeToDisk());
    EXPECT_FALSE(cache.needsCacheRewrite());
    EXPECT_EQ(recorder.count(URLSINGLETON_CACHE_WRITTEN), 1u);
    EXPECT_EQ(readDictionary(UrlCacheSingleton::cacheFilePath()).at("k"), core::PlistValue("v"));
}

// Objects made with the plain constructor share the entries of the shared instance but not its
// default TTL. The shared entry "a" expires at now + 604800 s, while the fresh object keeps
// kInitialDefaultTTL. The file holds a, b and c.
TEST_F(UrlCacheTest, SeveralObjectsShareOneCacheAndNeverDropEachOthersEntries) {
    auto shared = UrlCacheSingleton::sharedInstance();
    shared->setDefaultTTL(7 * 86400);
    shared->addStringToCache("from shared", "a");
    {
        UrlCacheSingleton geocoder;  // made fresh, as the cells and the geocoder do
        EXPECT_EQ(geocoder.defaultTTL(), UrlCacheSingleton::kInitialDefaultTTL);
        EXPECT_EQ(geocoder.cacheStringForKey("a"), "from shared");
        geocoder.addStringToCache("from geocoder", "b");
        ASSERT_TRUE(geocoder.writeToDisk());
    }
    shared->addStringToCache("later", "c");
    ASSERT_TRUE(shared->writeToDisk());

    auto written = readDictionary(UrlCacheSingleton::cacheFilePath());
    EXPECT_EQ(written.size(), 3u);
    EXPECT_EQ(written.at("b"), core::PlistValue("from geocoder"));
    EXPECT_EQ(shared->urlCache_expire().at("a"), core::now().addingSeconds(7 * 86400));
}

// Before writing, the cache merges with the files on disk. The "b" written by another process is
// kept, and the local removal of "gone" still applies even though the file on disk still lists it.
// The result is a, b and c.
TEST_F(UrlCacheTest, AWriteKeepsWhatAnotherProcessWroteAndCarriesOverItsOwnRemovals) {
    UrlCacheSingleton cache;
    cache.addStringToCache("mine", "a", 100);
    cache.addStringToCache("stale", "gone", 100);
    ASSERT_TRUE(cache.writeToDisk());
    // Another process writes "b" meanwhile (and keeps "a" and "gone", as it read them).
    auto values = readDictionary(UrlCacheSingleton::cacheFilePath());
    auto expiry = readDictionary(UrlCacheSingleton::cacheExpireFilePath());
    values.emplace("b", core::PlistValue("theirs"));
    expiry.emplace("b", core::PlistValue(core::now().addingSeconds(100)));
    ASSERT_TRUE(core::writePlistFileAtomically(UrlCacheSingleton::cacheFilePath(), values));
    ASSERT_TRUE(core::writePlistFileAtomically(UrlCacheSingleton::cacheExpireFilePath(), expiry));

    cache.removeFromCache("gone");
    cache.addStringToCache("new", "c", 100);
    ASSERT_TRUE(cache.writeToDisk());
    const auto written = readDictionary(UrlCacheSingleton::cacheFilePath());
    EXPECT_EQ(written.size(), 3u);
    EXPECT_EQ(written.at("b"), core::PlistValue("theirs"));
    EXPECT_FALSE(written.contains("gone"));
    EXPECT_EQ(readDictionary(UrlCacheSingleton::cacheExpireFilePath()).size(), 3u);
    // The merge also brings the other process's entries into this object's memory.
    EXPECT_EQ(cache.cacheStringForKey("b"), "theirs") << "the merged entries are this one's";

    // Purging followed by a write empties the file, so purge is not undone by the merge.
    cache.purge();
    ASSERT_TRUE(cache.writeToDisk());
    EXPECT_TRUE(readDictionary(UrlCacheSingleton::cacheFilePath()).empty());
}

// Three child processes each add 60 entries and write after every add. The files must end with all
// 180 entries, so no concurrent write may drop another's work.
TEST_F(UrlCacheTest, ProcessesWritingAtOnceKeepEveryEntry) {
    constexpr int kProcesses = 3;
    constexpr int kEntries = 60;
    std::vector<pid_t> writers;
    for (int i = 0; i < kProcesses; ++i) {
        // RIRI_URL_CACHE_WRITER is the path to the helper program, defined outside this file.
        std::string program = RIRI_URL_CACHE_WRITER;
        std::string count = std::to_string(kEntries);
        std::string prefix = "p" + std::to_string(i) + "-";
        std::vector<char*> argv{program.data(), count.data(), prefix.data(), nullptr};
        pid_t child = 0;
        ASSERT_EQ(::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ),
                  0);
        writers.push_back(child);
    }
    for (const pid_t writer : writers) {
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const auto values = readDictionary(UrlCacheSingleton::cacheFilePath());
    const auto expiry = readDictionary(UrlCacheSingleton::cacheExpireFilePath());
    EXPECT_EQ(values.size(), std::size_t{kProcesses * kEntries});
    EXPECT_EQ(expiry.size(), std::size_t{kProcesses * kEntries});
    // p2-59 is the last entry of the third writer.
    EXPECT_EQ(values.at("p2-59"), core::PlistValue("value of p2-59"));

    // A process started afterwards sees them all.
    UrlCacheSingleton::resetSharedInstancesForTesting();
    UrlCacheSingleton later;
    EXPECT_EQ(later.urlCache().size(), std::size_t{kProcesses * kEntries});
}

// Entering the background triggers a write. Terminating with a non-persistent cache purges it and
// writes both files empty rather than deleting them.
TEST_F(UrlCacheTest, LifecycleNotificationsWriteAndNonPersistentCachePurges) {
    auto& center = core::NotificationCenter::defaultCenter();
    {
        UrlCacheSingleton cache;
        cache.addStringToCache("v", "k", 100);
        center.post(core::kApplicationDidEnterBackgroundNotification);
        EXPECT_EQ(readDictionary(UrlCacheSingleton::cacheFilePath()).size(), 1u);

        cache.setPersistent(false);
        center.post(core::kApplicationWillTerminateNotification);
        EXPECT_TRUE(readDictionary(UrlCacheSingleton::cacheFilePath()).empty());
        EXPECT_TRUE(readDictionary(UrlCacheSingleton::cacheExpireFilePath()).empty());
        EXPECT_TRUE(fs::exists(UrlCacheSingleton::cacheExpireFilePath()));
    }
    // Released objects are no longer called.
    center.post(core::kApplicationWillTerminateNotification);
}

// A non-persistent object removes at termination only the keys it added itself, even though all
// objects share the same entries.
TEST_F(UrlCacheTest, NonPersistentObjectTakesAwayOnlyItsOwnEntries) {
    auto& center = core::NotificationCenter::defaultCenter();
    auto shared = UrlCacheSingleton::sharedInstance();
    shared->addStringToCache("kept", "shared", 100);
    UrlCacheSingleton scratch;
    scratch.setPersistent(false);
    scratch.addStringToCache("scratch", "temporary", 100);
    EXPECT_EQ(shared->cacheStringForKey("temporary"), "scratch");

    center.post(core::kApplicationWillTerminateNotification);
    EXPECT_EQ(shared->cacheStringForKey("shared"), "kept");
    EXPECT_FALSE(shared->cacheStringForKey("temporary"));
    const auto written = readDictionary(UrlCacheSingleton::cacheFilePath());
    EXPECT_EQ(written.size(), 1u);
    EXPECT_TRUE(written.contains("shared"));
    EXPECT_EQ(readDictionary(UrlCacheSingleton::cacheExpireFilePath()).size(), 1u);
}

// When a shared instance already exists, asking for a group container returns that same instance,
// which has no container name. After a reset, a new instance is bound to the group and writes
// under its path instead of the default one.
TEST_F(UrlCacheTest, SharedContainerSingletonKeepsAnExistingInstance) {
    auto first = UrlCacheSingleton::sharedInstance();
    auto second = UrlCacheSingleton::singletonWithSharedContainer(kGroup);
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->containerName(), std::nullopt);

    UrlCacheSingleton::resetSharedInstancesForTesting();
    auto grouped = UrlCacheSingleton::singletonWithSharedContainer(kGroup);
    EXPECT_EQ(grouped->containerName(), kGroup);
    grouped->addStringToCache("v", "k", 100);
    ASSERT_TRUE(grouped->writeToDisk());
    // cacheFilePath(group) returns an optional, which is present here because the group has a
    // container.
    EXPECT_TRUE(fs::exists(*UrlCacheSingleton::cacheFilePath(kGroup)));
    EXPECT_FALSE(fs::exists(UrlCacheSingleton::cacheFilePath()));
}

// A group with no container still works in memory, but writing fails and the dirty flag stays set.
TEST_F(UrlCacheTest, GroupWithoutContainerStartsEmptyAndCannotWrite) {
    UrlCacheSingleton cache(std::string("not a group"));
    cache.addStringToCache("v", "k", 100);
    EXPECT_EQ(cache.cacheStringForKey("k"), "v");
    EXPECT_FALSE(cache.writeToDisk());
    EXPECT_TRUE(cache.needsCacheRewrite());
}

TEST_F(UrlCacheTest, RemoveAndPurge) {
    UrlCacheSingleton cache;
    cache.addStringToCache("a", "a", 100);
    cache.addStringToCache("b", "b", 10);
    ASSERT_TRUE(cache.writeToDisk());
    // Removing a key that is not there leaves the flag clear. Removing a present key drops its
    // expiry too.
    cache.removeFromCache("missing");
    EXPECT_FALSE(cache.needsCacheRewrite());
    cache.removeFromCache("a");
    EXPECT_TRUE(cache.needsCacheRewrite());
    EXPECT_EQ(cache.urlCache_expire().count("a"), 0u);

    ASSERT_TRUE(cache.writeToDisk());
    // At t=10 the 10-second entry "b" has reached its expiry, so purgeExpired removes it. Only the
    // expiry file is then marked dirty.
    clock().advance(10);
    cache.purgeExpired();
    EXPECT_TRUE(cache.urlCache().empty());
    EXPECT_TRUE(cache.needsExpirationRewrite());

    cache.addStringToCache("c", "c", 100);
    cache.purge();
    EXPECT_TRUE(cache.urlCache().empty());
    EXPECT_TRUE(cache.urlCache_expire().empty());
}

// Write requests made within the delay are joined into one write, run on the global concurrent
// queue instead of the caller's thread. Nothing is written until kDelaySeconds have passed.
TEST_F(UrlCacheTest, WriteBehindJoinsRequestsIntoOneWriteOffTheCallersThread) {
    testing::NotificationRecorder written({URLSINGLETON_CACHE_WRITTEN});
    auto cache = UrlCacheSingleton::singleton();
    const auto writeSoon = [&](const std::string& key) {
        cache->addStringToCache("v", key, 100);
        UrlCacheWriteBehind::request(cache);
    };
    writeSoon("k1");
    writeSoon("k2");
    runUntilIdle();
    core::ConcurrentQueue::global().drain();
    EXPECT_FALSE(fs::exists(UrlCacheSingleton::cacheFilePath())) << "nothing before the delay";

    advance(UrlCacheWriteBehind::kDelaySeconds);
    core::ConcurrentQueue::global().drain();
    EXPECT_EQ(readDictionary(UrlCacheSingleton::cacheFilePath()).size(), 2u);
    EXPECT_EQ(written.names().size(), 1u) << "two requests, one write";

    // A change after the write started needs, and gets, a write of its own.
    writeSoon("k3");
    advance(UrlCacheWriteBehind::kDelaySeconds);
    core::ConcurrentQueue::global().drain();
    EXPECT_EQ(readDictionary(UrlCacheSingleton::cacheFilePath()).size(), 3u);
    EXPECT_EQ(written.names().size(), 2u);

    // A write dropped with the main queue's timers does not hold back the next request.
    writeSoon("k4");
    mainQueue().reset();
    writeSoon("k5");
    advance(UrlCacheWriteBehind::kDelaySeconds);
    core::ConcurrentQueue::global().drain();
    EXPECT_EQ(readDictionary(UrlCacheSingleton::cacheFilePath()).size(), 5u);
}

/// Whether the thread of this process sleeps (in a lock, here).
bool threadSleeps(pid_t thread) {
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    std::string text;
    std::getline(stat, text);
    const auto end = text.rfind(')');
    return end != std::string::npos && end + 2 < text.size() &&
           (text[end + 2] == 'S' || text[end + 2] == 'D');
}

// A lock held on the values file stands in for another process and makes the write block. The loop
// waits until the writer thread sleeps, and reads and additions made on this thread must then
// finish without waiting for it.
TEST_F(UrlCacheTest, ReadsAndChangesNeverWaitForAWriteOnTheDisk) {
    auto cache = UrlCacheSingleton::singleton();
    cache->addStringToCache("before", "a", 100);
    std::atomic<pid_t> writerThread = 0;
    std::thread writer;
    {
        // Another process holds the files: the write waits for them.
        core::FileLock otherProcess(UrlCacheSingleton::cacheFilePath());
        writer = std::thread([&] {
            writerThread = static_cast<pid_t>(::syscall(SYS_gettid));
            EXPECT_TRUE(cache->writeToDisk());
        });
        while (writerThread == 0 || !threadSleeps(writerThread)) {
            std::this_thread::yield();
        }
        // A row reads and adds its place meanwhile, as it would on the main thread.
        EXPECT_EQ(cache->cacheStringForKey("a"), "before");
        cache->addStringToCache("during", "b", 100);
        EXPECT_EQ(cache->cacheStringForKey("b"), "during");
    }
    writer.join();
    // The addition made before the write's merge went with it; whatever came after waits
    // for the next write, and no write loses it.
    ASSERT_TRUE(cache->writeToDisk());
    EXPECT_EQ(readDictionary(UrlCacheSingleton::cacheFilePath()).size(), 2u);
    EXPECT_FALSE(cache->needsCacheRewrite());
}

// A writer thread loops on writeToDisk while this thread adds 2000 keys. Every key with i % 400 ==
// 0 (0, 400, 800, 1200, 1600) is removed, leaving 1995, and a reload must see exactly those.
TEST_F(UrlCacheTest, ChangesMadeWhileWritesRunAreAllWritten) {
    auto cache = UrlCacheSingleton::singleton();
    constexpr int kEntries = 2000;
    std::atomic<bool> adding = true;
    std::thread writer([&] {
        while (adding) {
            EXPECT_TRUE(cache->writeToDisk());
        }
    });
    for (int i = 0; i < kEntries; ++i) {
        cache->addStringToCache("v" + std::to_string(i), "k" + std::to_string(i), 100);
        if (i % 400 == 0) {
            cache->removeFromCache("k" + std::to_string(i));
        }
    }
    adding = false;
    writer.join();
    ASSERT_TRUE(cache->writeToDisk());
    EXPECT_EQ(cache->urlCache().size(), std::size_t{kEntries - kEntries / 400});
    UrlCacheSingleton::resetSharedInstancesForTesting();  // as a new launch
    UrlCacheSingleton reloaded;
    EXPECT_EQ(reloaded.urlCache().size(), std::size_t{kEntries - kEntries / 400});
    EXPECT_EQ(reloaded.cacheStringForKey("k1999"), "v1999");
    EXPECT_FALSE(reloaded.cacheStringForKey("k400"));
}

}  // namespace
}  // namespace riri
