#include "backend/url_cache_singleton.hpp"

#include <cstdio>
#include <utility>

#include "platform/core/app_notifications.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/file_lock.hpp"
#include "platform/core/log.hpp"
#include "platform/core/paths.hpp"
#include "platform/core/property_list.hpp"

namespace riri {

namespace core = platform::core;
using platform::location::Coordinate;

namespace {

constexpr const char* kValuesFileName = "urlCache";
constexpr const char* kExpiryFileName = "urlCacheExpire";

struct FilePaths {
    std::optional<std::string> values;
    std::optional<std::string> expiry;
};

FilePaths pathsFor(const std::optional<std::string>& groupIdentifier) {
    if (groupIdentifier) {
        return {UrlCacheSingleton::cacheFilePath(*groupIdentifier),
                UrlCacheSingleton::cacheExpireFilePath(*groupIdentifier)};
    }
    return {UrlCacheSingleton::cacheFilePath(), UrlCacheSingleton::cacheExpireFilePath()};
}

}  // namespace

/// The cache of one pair of files, shared by every object made for them.
struct UrlCacheSingleton::Store {
    FilePaths paths;
    mutable std::mutex mutex;
    std::map<std::string, Value> values;
    std::map<std::string, core::Date> expiry;
    bool needsCacheRewrite = false;
    bool needsExpirationRewrite = false;

    explicit Store(FilePaths filePaths) : paths(std::move(filePaths)) { load(); }

    /// Both files or nothing: a values file without its expiry instants (or the other way
    /// round) cannot tell what is still valid. Read under the files' lock, so that both come
    /// from the same write of another process.
    void load() {
        if (!paths.values || !paths.expiry) {
            return;
        }
        core::FileLock lock(*paths.values);
        auto loadedValues = readValues(*paths.values);
        auto loadedExpiry = readExpiry(*paths.expiry);
        if (!loadedValues || !loadedExpiry) {
            return;
        }
        values = std::move(*loadedValues);
        expiry = std::move(*loadedExpiry);
        dropUnpairedLocked();
        purgeExpiredLocked(core::now());
    }

    static std::optional<std::map<std::string, Value>> readValues(const std::string& path) {
        auto loaded = core::readPlistFile(path);
        const auto* dictionary = loaded ? loaded->get<core::PlistDictionary>() : nullptr;
        if (dictionary == nullptr) {
            return std::nullopt;
        }
        std::map<std::string, Value> read;
        for (const auto& [key, value] : *dictionary) {
            if (const auto* data = value.get<core::PlistData>()) {
                read.emplace(key, *data);
            } else if (const auto* text = value.get<std::string>()) {
                read.emplace(key, *text);
            }
        }
        return read;
    }

    static std::optional<std::map<std::string, core::Date>> readExpiry(const std::string& path) {
        auto loaded = core::readPlistFile(path);
        const auto* dictionary = loaded ? loaded->get<core::PlistDictionary>() : nullptr;
        if (dictionary == nullptr) {
            return std::nullopt;
        }
        std::map<std::string, core::Date> read;
        for (const auto& [key, value] : *dictionary) {
            if (const auto* date = value.get<core::Date>()) {
                read.emplace(key, *date);
            }
        }
        return read;
    }

    /// A crash between the two file writes leaves values without an expiry instant (never
    /// purged, so kept for ever) or instants without a value; only pairs are kept.
    void dropUnpairedLocked() {
        std::size_t droppedValues = std::erase_if(
            values, [&](const auto& entry) { return expiry.count(entry.first) == 0; });
        std::size_t droppedExpiries = std::erase_if(
            expiry, [&](const auto& entry) { return values.count(entry.first) == 0; });
        if (droppedValues > 0) {
            needsCacheRewrite = true;
        }
        if (droppedExpiries > 0) {
            needsExpirationRewrite = true;
        }
        if (droppedValues + droppedExpiries > 0) {
            core::logInfo("url cache", "dropped ", droppedValues, " values without an expiry and ",
                          droppedExpiries, " expiries without a value from ", *paths.values);
        }
    }

    /// A removal by this process, which a write carries over to the files.
    void removeLocked(const std::string& key) {
        forgetLocked(key);
        removedKeys.insert(key);
        changedValues.erase(key);
        changedExpiries.erase(key);
    }

    /// An expired key: another process may have renewed it since, so the write leaves the
    /// files' entry to its own expiry test.
    void forgetLocked(const std::string& key) {
        values.erase(key);
        expiry.erase(key);
        needsCacheRewrite = true;
        needsExpirationRewrite = true;
    }

    void purgeExpiredLocked(core::Date now) {
        bool removed = false;
        for (auto it = expiry.begin(); it != expiry.end();) {
            if (it->second <= now) {
                values.erase(it->first);
                it = expiry.erase(it);
                removed = true;
            } else {
                ++it;
            }
        }
        if (removed) {
            needsCacheRewrite = true;
            needsExpirationRewrite = true;
        }
    }

    void purgeLocked() {
        values.clear();
        expiry.clear();
        purged = true;
        removedKeys.clear();
        changedValues.clear();
        changedExpiries.clear();
        needsCacheRewrite = true;
        needsExpirationRewrite = true;
    }

    /// `fromFile` (what is on disk now, none when missing or unreadable: then this process's
    /// own entries) with the changes made here since the last write.
    template <class Entry>
    std::map<std::string, Entry> mergedLocked(std::optional<std::map<std::string, Entry>> fromFile,
                                              const std::map<std::string, Entry>& own,
                                              const std::set<std::string>& changed) const {
        std::map<std::string, Entry> merged = purged     ? std::map<std::string, Entry>()
                                              : fromFile ? std::move(*fromFile)
                                                         : own;
        for (const auto& key : removedKeys) {
            merged.erase(key);
        }
        for (const auto& key : changed) {
            if (auto entry = own.find(key); entry != own.end()) {
                merged.insert_or_assign(key, entry->second);
            }
        }
        return merged;
    }

    /// Merges the files with this process's changes under their lock, writes the files that
    /// changed here, and takes the merged entries as its own: another process's additions
    /// meanwhile are kept and seen. A file that cannot be written keeps its changes pending.
    /// True when the values file was written.
    /// The files are read, written and synced outside `mutex`: a reader or a writer of the
    /// cache (a row looking up its place on the main thread) waits only for the merge, never
    /// for the disk. Changes made during the write stay pending for the next one.
    bool write(bool& ok) {
        // One write of this process at a time (the files' lock may be missing).
        std::lock_guard writing(writeMutex);
        {
            std::lock_guard lock(mutex);
            if (!needsCacheRewrite && !needsExpirationRewrite) {
                ok = true;
                return false;
            }
            if (!paths.values || !paths.expiry) {
                ok = false;
                return false;
            }
        }
        core::FileLock lock(*paths.values);
        auto onDiskValues = readValues(*paths.values);
        auto onDiskExpiry = readExpiry(*paths.expiry);
        std::map<std::string, Value> mergedValues;
        std::map<std::string, core::Date> mergedExpiry;
        Changes taken;
        {
            std::lock_guard data(mutex);
            mergedValues = mergedLocked(std::move(onDiskValues), values, changedValues);
            mergedExpiry = mergedLocked(std::move(onDiskExpiry), expiry, changedExpiries);
            taken = takeChangesLocked();
        }
        // Only unexpired pairs go on: a stray of a crash between two writes is dropped too.
        const core::Date now = core::now();
        std::erase_if(mergedExpiry, [&](const auto& entry) {
            return entry.second <= now || !mergedValues.contains(entry.first);
        });
        std::erase_if(mergedValues,
                      [&](const auto& entry) { return !mergedExpiry.contains(entry.first); });
        bool valuesWritten = false;
        bool expiryWritten = false;
        if (taken.cacheRewrite) {
            core::PlistDictionary dictionary;
            for (const auto& [key, value] : mergedValues) {
                std::visit([&, &k = key](const auto& v) { dictionary.emplace(k, v); }, value);
            }
            valuesWritten = core::writePlistFileAtomically(*paths.values, dictionary);
        }
        if (taken.expirationRewrite) {
            core::PlistDictionary dictionary;
            for (const auto& [key, date] : mergedExpiry) {
                dictionary.emplace(key, date);
            }
            expiryWritten = core::writePlistFileAtomically(*paths.expiry, dictionary);
        }
        ok = (valuesWritten || !taken.cacheRewrite) && (expiryWritten || !taken.expirationRewrite);
        // The entries replaced below are freed after the lock is given back.
        std::map<std::string, Value> replacedValues;
        std::map<std::string, core::Date> replacedExpiry;
        std::lock_guard data(mutex);
        if (taken.cacheRewrite && !valuesWritten) {
            needsCacheRewrite = true;
            changedValues.merge(taken.changedValues);
        }
        if (taken.expirationRewrite && !expiryWritten) {
            needsExpirationRewrite = true;
            changedExpiries.merge(taken.changedExpiries);
        }
        if (!ok) {
            removedKeys.merge(taken.removedKeys);
            purged = purged || taken.purged;
        }
        // What the files hold now, with what changed here meanwhile laid over it.
        replacedValues = std::exchange(
            values, mergedLocked(std::optional(std::move(mergedValues)), values, changedValues));
        replacedExpiry = std::exchange(
            expiry, mergedLocked(std::optional(std::move(mergedExpiry)), expiry, changedExpiries));
        return valuesWritten;
    }

    /// What a write carries to the files: the changes since the last write, which the store
    /// forgets as the write starts and gets back if the write fails.
    struct Changes {
        std::set<std::string> changedValues;
        std::set<std::string> changedExpiries;
        std::set<std::string> removedKeys;
        bool purged = false;
        bool cacheRewrite = false;
        bool expirationRewrite = false;
    };

    Changes takeChangesLocked() {
        Changes taken{
            std::exchange(changedValues, {}),        std::exchange(changedExpiries, {}),
            std::exchange(removedKeys, {}),          std::exchange(purged, false),
            std::exchange(needsCacheRewrite, false), std::exchange(needsExpirationRewrite, false)};
        return taken;
    }

    std::mutex writeMutex;

    // Changes made here since the files were last written, which a write lays over what
    // other processes wrote meanwhile.
    std::set<std::string> changedValues;
    std::set<std::string> changedExpiries;
    std::set<std::string> removedKeys;
    bool purged = false;
};

namespace {

struct Registry {
    std::mutex mutex;
    std::shared_ptr<UrlCacheSingleton> shared;
    /// Kept for the whole process, so changes not yet written survive their objects.
    std::map<std::string, std::shared_ptr<UrlCacheSingleton::Store>> stores;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

std::shared_ptr<UrlCacheSingleton::Store> storeFor(const std::optional<std::string>& group) {
    FilePaths paths = pathsFor(group);
    // A group without a container has no files; its objects share one empty store.
    const std::string key =
        paths.values ? "file:" + *paths.values : "nocontainer:" + group.value_or("");
    auto& shared = registry();
    std::lock_guard lock(shared.mutex);
    auto& store = shared.stores[key];
    if (!store) {
        store = std::make_shared<UrlCacheSingleton::Store>(std::move(paths));
    }
    return store;
}

}  // namespace

std::shared_ptr<UrlCacheSingleton> UrlCacheSingleton::singleton() {
    return singletonWithSharedContainer(std::nullopt);
}

std::shared_ptr<UrlCacheSingleton> UrlCacheSingleton::singletonWithSharedContainer(
    const std::optional<std::string>& groupIdentifier) {
    auto& shared = registry();
    {
        std::lock_guard lock(shared.mutex);
        if (shared.shared) {
            return shared.shared;
        }
    }
    auto made = std::make_shared<UrlCacheSingleton>(groupIdentifier);
    std::lock_guard lock(shared.mutex);
    if (!shared.shared) {
        shared.shared = std::move(made);
    }
    return shared.shared;
}

void UrlCacheSingleton::resetSharedInstancesForTesting() {
    auto& shared = registry();
    // Released after the lock: dropping an instance waits for a delivery to its observers.
    std::shared_ptr<UrlCacheSingleton> instance;
    std::map<std::string, std::shared_ptr<Store>> stores;
    {
        std::lock_guard lock(shared.mutex);
        instance = std::move(shared.shared);
        stores.swap(shared.stores);
    }
}

std::string UrlCacheSingleton::keyForCoords(Coordinate coordinate) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f,%.3f", coordinate.latitude, coordinate.longitude);
    return text;
}

UrlCacheSingleton::UrlCacheSingleton() : UrlCacheSingleton(std::nullopt) {}

UrlCacheSingleton::UrlCacheSingleton(std::optional<std::string> groupIdentifier)
    : containerName_(std::move(groupIdentifier)), store_(storeFor(containerName_)) {
    // Every device we run on multitasks, so the background notice is always observed.
    auto& center = core::NotificationCenter::defaultCenter();
    auto handler = [this](const core::Notification& notification) {
        applicationWillTerminate(notification);
    };
    terminateObservation_ =
        center.addObserver(core::kApplicationWillTerminateNotification, handler);
    backgroundObservation_ =
        center.addObserver(core::kApplicationDidEnterBackgroundNotification, handler);
}

UrlCacheSingleton::~UrlCacheSingleton() = default;

std::string UrlCacheSingleton::cacheFilePath() {
    return core::cachesDirectory() + "/" + kValuesFileName;
}

std::string UrlCacheSingleton::cacheExpireFilePath() {
    return core::cachesDirectory() + "/" + kExpiryFileName;
}

std::optional<std::string> UrlCacheSingleton::cacheFilePath(const std::string& groupIdentifier) {
    auto container = core::appGroupContainer(groupIdentifier);
    if (!container) {
        return std::nullopt;
    }
    return *container + "/" + kValuesFileName;
}

std::optional<std::string> UrlCacheSingleton::cacheExpireFilePath(
    const std::string& groupIdentifier) {
    auto container = core::appGroupContainer(groupIdentifier);
    if (!container) {
        return std::nullopt;
    }
    return *container + "/" + kExpiryFileName;
}

std::shared_ptr<UrlCacheSingleton::Store> UrlCacheSingleton::store() const {
    std::lock_guard lock(handleMutex_);
    return store_;
}

std::optional<std::string> UrlCacheSingleton::containerName() const {
    std::lock_guard lock(handleMutex_);
    return containerName_;
}

void UrlCacheSingleton::setContainerName(std::optional<std::string> groupIdentifier) {
    auto store = storeFor(groupIdentifier);
    std::lock_guard lock(handleMutex_);
    containerName_ = std::move(groupIdentifier);
    if (store != store_) {
        ownedKeys_.clear();
    }
    store_ = std::move(store);
}

std::optional<UrlCacheSingleton::Value> UrlCacheSingleton::lookup(const std::string& key) {
    auto cache = store();
    std::lock_guard lock(cache->mutex);
    auto expires = cache->expiry.find(key);
    if (expires == cache->expiry.end()) {
        return std::nullopt;
    }
    if (expires->second > core::now()) {
        auto value = cache->values.find(key);
        if (value == cache->values.end()) {
            return std::nullopt;
        }
        return value->second;
    }
    cache->forgetLocked(key);
    return std::nullopt;
}

std::optional<UrlCacheSingleton::Data> UrlCacheSingleton::cacheDataForKey(const std::string& key) {
    auto value = lookup(key);
    if (!value) {
        return std::nullopt;
    }
    if (auto* data = std::get_if<Data>(&*value)) {
        return std::move(*data);
    }
    const auto& text = std::get<std::string>(*value);
    return Data(text.begin(), text.end());
}

std::optional<std::string> UrlCacheSingleton::cacheStringForKey(const std::string& key) {
    auto value = lookup(key);
    if (!value) {
        return std::nullopt;
    }
    if (auto* text = std::get_if<std::string>(&*value)) {
        return std::move(*text);
    }
    return std::nullopt;
}

std::optional<core::KeyedUnarchiver> UrlCacheSingleton::cacheForUrlSerialized(
    const std::string& url) {
    auto data = cacheDataForKey(url);
    if (!data) {
        return std::nullopt;
    }
    auto archive = core::KeyedUnarchiver::fromBytes(*data);
    if (!archive) {
        return std::nullopt;
    }
    return archive->decodeArchive(kSerializedObjectKey);
}

std::optional<UrlCacheSingleton::Data> UrlCacheSingleton::_cacheForCoords_raw(
    Coordinate coordinate) {
    return cacheDataForKey(keyForCoords(coordinate));
}

std::optional<core::KeyedUnarchiver> UrlCacheSingleton::cacheForCoords(Coordinate coordinate) {
    return cacheForUrlSerialized(keyForCoords(coordinate));
}

bool UrlCacheSingleton::isStillValidInSecs(double seconds, const std::string& key) const {
    auto cache = store();
    std::lock_guard lock(cache->mutex);
    auto expires = cache->expiry.find(key);
    return expires != cache->expiry.end() && expires->second > core::now().addingSeconds(seconds);
}

void UrlCacheSingleton::addValue(Value value, const std::string& key, double expiresIn) {
    auto cache = store();
    {
        std::lock_guard handleLock(handleMutex_);
        if (cache == store_) {
            ownedKeys_.insert(key);
        }
    }
    std::lock_guard lock(cache->mutex);
    auto existing = cache->values.find(key);
    if (existing == cache->values.end() || existing->second != value) {
        cache->values.insert_or_assign(key, std::move(value));
        cache->needsCacheRewrite = true;
        cache->changedValues.insert(key);
    }
    cache->expiry.insert_or_assign(key, core::now().addingSeconds(expiresIn));
    cache->needsExpirationRewrite = true;
    cache->changedExpiries.insert(key);
    cache->removedKeys.erase(key);
}

void UrlCacheSingleton::addDataToCache(const Data& data, const std::string& key) {
    addValue(data, key, defaultTTL());
}

void UrlCacheSingleton::addDataToCache(const Data& data, const std::string& key, double expiresIn) {
    addValue(data, key, expiresIn);
}

void UrlCacheSingleton::addStringToCache(const std::string& text, const std::string& key) {
    addValue(text, key, defaultTTL());
}

void UrlCacheSingleton::addStringToCache(const std::string& text, const std::string& key,
                                         double expiresIn) {
    addValue(text, key, expiresIn);
}

namespace {

UrlCacheSingleton::Data serialized(const core::KeyedArchiver& object) {
    core::KeyedArchiver root;
    root.encodeArchive(UrlCacheSingleton::kSerializedObjectKey, object);
    return root.finish();
}

}  // namespace

void UrlCacheSingleton::addToCacheSerialized(const core::KeyedArchiver& object,
                                             const std::string& url) {
    addValue(serialized(object), url, defaultTTL());
}

void UrlCacheSingleton::addToCacheSerialized(const core::KeyedArchiver& object,
                                             const std::string& url, double expiresIn) {
    addValue(serialized(object), url, expiresIn);
}

void UrlCacheSingleton::addToCache(const core::KeyedArchiver& object, Coordinate coordinate) {
    addValue(serialized(object), keyForCoords(coordinate), defaultTTL());
}

void UrlCacheSingleton::addToCache(const core::KeyedArchiver& object, Coordinate coordinate,
                                   double expiresIn) {
    addValue(serialized(object), keyForCoords(coordinate), expiresIn);
}

void UrlCacheSingleton::removeFromCache(const std::string& key) {
    auto cache = store();
    std::lock_guard lock(cache->mutex);
    if (cache->values.count(key) != 0) {
        cache->removeLocked(key);
    }
}

void UrlCacheSingleton::removeCoordsFromCache(Coordinate coordinate) {
    removeFromCache(keyForCoords(coordinate));
}

void UrlCacheSingleton::purge() {
    auto cache = store();
    std::lock_guard lock(cache->mutex);
    cache->purgeLocked();
}

void UrlCacheSingleton::purgeExpired() {
    auto cache = store();
    std::lock_guard lock(cache->mutex);
    cache->purgeExpiredLocked(core::now());
}

bool UrlCacheSingleton::writeToDisk() {
    auto cache = store();
    bool ok = true;
    if (cache->write(ok)) {
        core::NotificationCenter::defaultCenter().post(URLSINGLETON_CACHE_WRITTEN);
    }
    return ok;
}

void UrlCacheSingleton::applicationWillTerminate(const core::Notification& /*notification*/) {
    if (!persistent()) {
        // The cache is shared by every object of the process: only this object's own
        // entries go, or a scratch object would empty everyone's cache.
        std::set<std::string> owned;
        {
            std::lock_guard handleLock(handleMutex_);
            owned.swap(ownedKeys_);
        }
        auto cache = store();
        std::lock_guard lock(cache->mutex);
        for (const auto& key : owned) {
            if (cache->values.count(key) != 0 || cache->expiry.count(key) != 0) {
                cache->removeLocked(key);
            }
        }
    }
    writeToDisk();
}

std::map<std::string, UrlCacheSingleton::Value> UrlCacheSingleton::urlCache() const {
    auto cache = store();
    std::lock_guard lock(cache->mutex);
    return cache->values;
}

std::map<std::string, core::Date> UrlCacheSingleton::urlCache_expire() const {
    auto cache = store();
    std::lock_guard lock(cache->mutex);
    return cache->expiry;
}

bool UrlCacheSingleton::needsCacheRewrite() const {
    auto cache = store();
    std::lock_guard lock(cache->mutex);
    return cache->needsCacheRewrite;
}

bool UrlCacheSingleton::needsExpirationRewrite() const {
    auto cache = store();
    std::lock_guard lock(cache->mutex);
    return cache->needsExpirationRewrite;
}

}  // namespace riri
