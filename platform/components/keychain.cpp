/*
 * Keeps each access group's items in one property-list file of {service: {key: value}}, and a
 * Keychain reads or changes only its own service's dictionary. Every call takes the process mutex,
 * then the file lock, and reads the whole file through readAll. A change then writes the whole
 * dictionary back through writeAll, so whatever other processes wrote since is kept. A Keychain
 * whose names fail isUsableName has an empty path and touches no file.
 */
#include "platform/components/keychain.hpp"

#include <filesystem>
#include <mutex>

#include "platform/core/aside_file.hpp"
#include "platform/core/atomic_file.hpp"
#include "platform/core/capped_read.hpp"
#include "platform/core/file_lock.hpp"
#include "platform/core/log.hpp"
#include "platform/core/paths.hpp"

namespace platform::components {

using core::PlistDictionary;
using core::PlistValue;

namespace {

/// Serialises the changes of this process; the file lock serialises the processes.
std::mutex& processLock() {
    static std::mutex mutex;
    return mutex;
}

// The access group becomes the file name, so only these characters are let through; neither a '/'
// nor "." nor ".." can lead the path out of the keychain folder.
bool isUsableName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    for (char c : name) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                             (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        if (!allowed) {
            return false;
        }
    }
    return true;
}

/// The folder of the keychain files, made for the user alone.
std::string keychainFolder() {
    // This runs on each construction with usable names, so the folder exists before FileLock,
    // which requires it, is taken.
    const std::string folder = core::dataDirectory() + "/Keychains";
    core::makePrivateFolder(folder);
    return folder;
}

/// Every service's items: {service: {key: value}}. A file that cannot be taken in (damaged,
/// too large, not a regular file) is moved aside, so the next write cannot drop its items
/// unseen, and counts as empty. Called under both locks, so no other writer races the move.
PlistDictionary readAll(const std::string& path) {
    auto read = core::readRegularFile(path, Keychain::kLargestFile);
    // A missing file is the ordinary first state: it reads as empty and nothing is moved aside.
    if (read.failure == core::FileReadFailure::missing) {
        return {};
    }
    std::string reason = core::describeReadFailure(read.failure, Keychain::kLargestFile);
    if (read.contents) {
        if (auto items = Keychain::itemsFromBytes(*read.contents)) {
            return std::move(*items);
        }
        // The bytes were read but did not parse, so the read failure's reason is replaced.
        reason = "not a property-list dictionary";
    }
    core::moveUnreadableAside(path, "keychain", reason);
    return {};
}

bool writeAll(const std::string& path, const PlistDictionary& items) {
    // The whole dictionary is written as a binary property list; a false result here becomes the
    // result of set or remove.
    const auto bytes = core::plistToBinary(PlistValue(items));
    const bool written = core::writeFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!written) {
        // The path only: item values are secrets.
        core::logWarning("keychain", "could not write ", path);
    }
    return written;
}

}  // namespace

std::optional<PlistDictionary> Keychain::itemsFromBytes(std::string_view bytes) {
    auto root = core::plistFromBytes(bytes);
    if (!root) {
        return std::nullopt;
    }
    // Only a dictionary root counts; any other root gives none, and readAll then moves the file
    // aside.
    if (const auto* dictionary = root->get<PlistDictionary>()) {
        return *dictionary;
    }
    return std::nullopt;
}

Keychain::Keychain(std::string serviceName, std::string accessGroup)
    : service_(std::move(serviceName)), accessGroup_(std::move(accessGroup)) {
    // Both names are checked, though only the access group is in the path. With either one
    // unusable, object gives none, set gives false and remove gives true.
    if (isUsableName(service_) && isUsableName(accessGroup_)) {
        path_ = keychainFolder() + "/" + accessGroup_ + ".plist";
    }
}

std::optional<PlistValue> Keychain::object(const std::string& key) const {
    if (path_.empty()) {
        return std::nullopt;
    }
    std::lock_guard lock(processLock());
    core::FileLock fileLock(path_, core::FileLock::Folder::mustExist);
    const auto all = readAll(path_);
    const auto service = all.find(service_);
    if (service == all.end()) {
        return std::nullopt;
    }
    // A service entry that is not a dictionary reads as absent here, and the next set replaces it
    // with a new dictionary.
    const auto* items = service->second.get<PlistDictionary>();
    if (items == nullptr) {
        return std::nullopt;
    }
    const auto found = items->find(key);
    if (found == items->end()) {
        return std::nullopt;
    }
    return found->second;
}

bool Keychain::hasValue(const std::string& key) const {
    return object(key).has_value();
}

std::optional<double> Keychain::doubleValue(const std::string& key) const {
    const auto value = object(key);
    return value ? core::plistNumber(*value) : std::nullopt;
}

std::optional<std::int64_t> Keychain::integer(const std::string& key) const {
    const auto value = object(key);
    return value ? core::plistWholeNumber(*value) : std::nullopt;
}

std::optional<std::string> Keychain::string(const std::string& key) const {
    const auto value = object(key);
    if (!value) {
        return std::nullopt;
    }
    if (const auto* text = value->get<std::string>()) {
        return *text;
    }
    return std::nullopt;
}

bool Keychain::set(const std::string& key, PlistValue value) {
    if (path_.empty()) {
        return false;
    }
    std::lock_guard lock(processLock());
    core::FileLock fileLock(path_, core::FileLock::Folder::mustExist);
    auto all = readAll(path_);
    // Copies the service's items, or starts empty; setting the same key again overwrites its
    // value.
    PlistDictionary items;
    if (const auto found = all.find(service_); found != all.end()) {
        if (const auto* existing = found->second.get<PlistDictionary>()) {
            items = *existing;
        }
    }
    items[key] = std::move(value);
    all[service_] = PlistValue(std::move(items));
    return writeAll(path_, all);
}

bool Keychain::remove(const std::string& key) {
    if (path_.empty()) {
        return true;
    }
    std::lock_guard lock(processLock());
    core::FileLock fileLock(path_, core::FileLock::Folder::mustExist);
    auto all = readAll(path_);
    const auto found = all.find(service_);
    // With nothing to remove, this returns true without writing, and the file is left as it was.
    if (found == all.end()) {
        return true;
    }
    const auto* existing = found->second.get<PlistDictionary>();
    if (existing == nullptr || !existing->contains(key)) {
        return true;
    }
    PlistDictionary items = *existing;
    items.erase(key);
    found->second = PlistValue(std::move(items));
    return writeAll(path_, all);
}

}  // namespace platform::components
