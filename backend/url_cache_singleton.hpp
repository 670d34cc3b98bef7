#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/date.hpp"
#include "platform/core/keyed_archive.hpp"
#include "platform/core/notification_center.hpp"
#include "platform/location/coordinate.hpp"

namespace riri {

/// Posted on the default centre (no object) after the values file was written.
inline constexpr const char* URLSINGLETON_CACHE_WRITTEN = "URLSINGLETON_CACHE_WRITTEN";

/// A key-value cache with an expiry instant per key, kept in memory and in two property-list
/// files ("urlCache": key -> data or text, "urlCacheExpire": key -> date), so that results of
/// slow look-ups survive relaunches until they expire.
///
/// Every object made for the same files works on one process-wide cache: what one of them
/// adds, the others see, and a write by any of them never drops entries of another. The
/// files are read when the first object for them is made and written (atomically) by
/// writeToDisk(), which each object runs when the application ends or goes to the background.
/// Processes share the files too (the application and its extensions): a write takes the
/// files' lock, reads what is on disk, lays this process's changes since its last write over
/// it (additions, removals, a purge) and keeps the result, so no process drops another's
/// entries.
/// Loading keeps only keys found in both files (a crash between the two writes leaves strays
/// that nothing would ever purge) and drops the expired ones; what it drops is written back.
/// `defaultTTL` and `persistent` belong to each object: an object that is not persistent
/// removes, when the application ends, the keys that it added itself, never those of the
/// other objects sharing the cache. Every member may be called from any thread.
class UrlCacheSingleton {
  public:
    using Data = std::vector<std::uint8_t>;
    /// A stored value: data, or a text from the text operations.
    using Value = std::variant<Data, std::string>;

    /// Root key of archived objects.
    static constexpr const char* kSerializedObjectKey = "MySerializedObject";
    static constexpr double kInitialDefaultTTL = 259200.0;  // 3 days

    /// The shared instance, made on the first call for the caches directory.
    static std::shared_ptr<UrlCacheSingleton> singleton();
    static std::shared_ptr<UrlCacheSingleton> sharedInstance() { return singleton(); }
    /// The shared instance when it exists (whatever its container); otherwise a new shared
    /// instance for the container of `groupIdentifier`.
    static std::shared_ptr<UrlCacheSingleton> singletonWithSharedContainer(
        const std::optional<std::string>& groupIdentifier);
    /// "%.3f,%.3f" of the latitude and the longitude.
    static std::string keyForCoords(platform::location::Coordinate coordinate);

    /// The cache of the user's caches directory.
    UrlCacheSingleton();
    /// The cache of an app group's container (of the caches directory when none). A group
    /// without a container gives a cache that starts empty and cannot be written.
    explicit UrlCacheSingleton(std::optional<std::string> groupIdentifier);
    ~UrlCacheSingleton();
    UrlCacheSingleton(const UrlCacheSingleton&) = delete;
    UrlCacheSingleton& operator=(const UrlCacheSingleton&) = delete;

    /// The two files in the caches directory.
    static std::string cacheFilePath();
    static std::string cacheExpireFilePath();
    /// The two files in the container of the group; none when it has no container.
    static std::optional<std::string> cacheFilePath(const std::string& groupIdentifier);
    static std::optional<std::string> cacheExpireFilePath(const std::string& groupIdentifier);

    // Reading: the value while its key has an expiry instant later than now. A key found
    // expired is removed.

    /// The stored data (a stored text as its UTF-8 bytes).
    std::optional<Data> cacheDataForKey(const std::string& key);
    std::optional<Data> cacheForUrl(const std::string& url) { return cacheDataForKey(url); }
    /// The stored text; none when the key holds data.
    std::optional<std::string> cacheStringForKey(const std::string& key);
    /// The object archived under the key; none when the data is not such an archive.
    std::optional<platform::core::KeyedUnarchiver> cacheForUrlSerialized(const std::string& url);
    std::optional<Data> _cacheForCoords_raw(platform::location::Coordinate coordinate);
    std::optional<platform::core::KeyedUnarchiver> cacheForCoords(
        platform::location::Coordinate coordinate);
    /// True when the key's expiry instant lies more than `seconds` after now; removes nothing.
    bool isStillValidInSecs(double seconds, const std::string& key) const;

    // Adding: the value is replaced (and the values file marked for writing) only when it
    // differs; the expiry instant always becomes now + lifetime.

    void addDataToCache(const Data& data, const std::string& key);
    void addDataToCache(const Data& data, const std::string& key, double expiresIn);
    void addToCache(const Data& data, const std::string& url) { addDataToCache(data, url); }
    void addToCache(const Data& data, const std::string& url, double expiresIn) {
        addDataToCache(data, url, expiresIn);
    }
    void addStringToCache(const std::string& text, const std::string& key);
    void addStringToCache(const std::string& text, const std::string& key, double expiresIn);
    /// Stores the object's archive under "MySerializedObject" of a keyed archive.
    void addToCacheSerialized(const platform::core::KeyedArchiver& object, const std::string& url);
    void addToCacheSerialized(const platform::core::KeyedArchiver& object, const std::string& url,
                              double expiresIn);
    void addToCache(const platform::core::KeyedArchiver& object,
                    platform::location::Coordinate coordinate);
    void addToCache(const platform::core::KeyedArchiver& object,
                    platform::location::Coordinate coordinate, double expiresIn);

    /// Removes a key that holds a value (a key with only an expiry instant stays).
    void removeFromCache(const std::string& key);
    void removeCoordsFromCache(platform::location::Coordinate coordinate);
    /// Empties the cache.
    void purge();
    /// Removes every key whose expiry instant is now or earlier.
    void purgeExpired();

    /// Writes the files whose contents changed since their last successful write; posts
    /// URLSINGLETON_CACHE_WRITTEN after writing the values file. A file that cannot be
    /// written stays marked for writing. False when a write failed.
    bool writeToDisk();
    /// When this object is not persistent, first removes the keys it added; then writes.
    void applicationWillTerminate(const platform::core::Notification& notification);

    /// Copies of the two dictionaries.
    std::map<std::string, Value> urlCache() const;
    std::map<std::string, platform::core::Date> urlCache_expire() const;
    bool needsCacheRewrite() const;
    bool needsExpirationRewrite() const;

    double defaultTTL() const { return defaultTTL_.load(); }
    void setDefaultTTL(double seconds) { defaultTTL_.store(seconds); }
    bool persistent() const { return persistent_.load(); }
    void setPersistent(bool persistent) { persistent_.store(persistent); }
    std::optional<std::string> containerName() const;
    /// Moves this object to the cache of another container (the caches directory for none).
    void setContainerName(std::optional<std::string> groupIdentifier);

    /// Forgets the shared instance and the process-wide caches (tests, after moving the
    /// folders). Unsaved changes are dropped.
    static void resetSharedInstancesForTesting();

    struct Store;

  private:
    void addValue(Value value, const std::string& key, double expiresIn);
    std::optional<Value> lookup(const std::string& key);
    std::shared_ptr<Store> store() const;

    mutable std::mutex handleMutex_;  // guards containerName_ and store_
    std::optional<std::string> containerName_;
    std::shared_ptr<Store> store_;
    /// Keys this object added to `store_`, which a non-persistent object takes away again.
    std::set<std::string> ownedKeys_;
    std::atomic<double> defaultTTL_{kInitialDefaultTTL};
    std::atomic<bool> persistent_{true};
    platform::core::ObservationToken terminateObservation_;
    platform::core::ObservationToken backgroundObservation_;
};

}  // namespace riri
