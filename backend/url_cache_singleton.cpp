#include "backend/url_cache_singleton.hpp"

#include <cstdio>
#include <utility>

#include "platform/core/app_notifications.hpp"
#include "platform/core/clock.hpp"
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
    /// round) cannot tell what is still valid.
    void load() {
        if (!paths.values || !paths.expiry) {
            return;
        }
        auto loadedValues = core::readPlistFile(*paths.values);
        auto loadedExpiry = core::readPlistFile(*paths.expiry);
        const auto* valueDictionary =
            loadedValues ? loadedValues->get<core::PlistDictionary>() : nullptr;
        const auto* expiryDictionary =
            loadedExpiry ? loadedExpiry->get<core::PlistDictionary>() : nullptr;
        if (valueDictionary == nullptr || expiryDictionary == nullptr) {
            return;
        }
        for (const auto& [key, value] : *valueDictionary) {
            if (const auto* data = value.get<core::PlistData>()) {
                values.emplace(key, *data);
            } else if (const auto* text = value.get<std::string>()) {
                values.emplace(key, *text);
            }
        }
        for (const auto& [key, value] : *expiryDictionary) {
            if (const auto* date = value.get<core::Date>()) {
                expiry.emplace(key, *date);
            }
        }
        dropUnpairedLocked();
        purgeExpiredLocked(core::now());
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

    void removeLocked(const std::string& key) {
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
    cache->removeLocked(key);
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
    }
    cache->expiry.insert_or_assign(key, core::now().addingSeconds(expiresIn));
    cache->needsExpirationRewrite = true;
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
    cache->values.clear();
    cache->expiry.clear();
    cache->needsCacheRewrite = true;
    cache->needsExpirationRewrite = true;
}

void UrlCacheSingleton::purgeExpired() {
    auto cache = store();
    std::lock_guard lock(cache->mutex);
    cache->purgeExpiredLocked(core::now());
}

bool UrlCacheSingleton::writeToDisk() {
    auto cache = store();
    bool valuesWritten = false;
    bool ok = true;
    {
        std::lock_guard lock(cache->mutex);
        if (cache->needsCacheRewrite) {
            core::PlistDictionary dictionary;
            for (const auto& [key, value] : cache->values) {
                std::visit([&, &k = key](const auto& v) { dictionary.emplace(k, v); }, value);
            }
            if (cache->paths.values &&
                core::writePlistFileAtomically(*cache->paths.values, dictionary)) {
                cache->needsCacheRewrite = false;
                valuesWritten = true;
            } else {
                ok = false;
            }
        }
        if (cache->needsExpirationRewrite) {
            core::PlistDictionary dictionary;
            for (const auto& [key, date] : cache->expiry) {
                dictionary.emplace(key, date);
            }
            if (cache->paths.expiry &&
                core::writePlistFileAtomically(*cache->paths.expiry, dictionary)) {
                cache->needsExpirationRewrite = false;
            } else {
                ok = false;
            }
        }
    }
    if (valuesWritten) {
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
