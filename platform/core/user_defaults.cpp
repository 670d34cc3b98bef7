#include "platform/core/user_defaults.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <system_error>

#include "platform/core/aside_file.hpp"
#include "platform/core/atomic_file.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/file_lock.hpp"
#include "platform/core/log.hpp"
#include "platform/core/paths.hpp"

namespace platform::core {

namespace {

constexpr const char* kApplicationIdentifier = "org.orvandi.Riridodori";

/// Settings files hold a few kilobytes; anything far bigger is not ours, and reading it at
/// every refresh would stall every access.
constexpr std::size_t kLargestSuiteFile = 16 * 1024 * 1024;

struct Registry {
    std::mutex mutex;
    std::shared_ptr<UserDefaults> standard;
    std::map<std::string, std::shared_ptr<UserDefaults>, std::less<>> suites;
};

Registry& defaultsRegistry() {
    static Registry instance;
    return instance;
}

std::optional<std::string> ensuredFolder(const std::filesystem::path& folder) {
    if (!makePrivateFolder(folder.string())) {
        return std::nullopt;
    }
    return folder.string();
}

}  // namespace

struct UserDefaults::Impl {
    std::string suiteName;
    std::string filePath;

    mutable std::mutex mutex;
    PlistDictionary values;
    /// The file version that `values` reflects; none when there was no file.
    std::optional<FileIdentity> identity;
    /// A write failed: `values` holds changes that the file lacks.
    bool dirty = false;

    /// The file found at the path that could not be taken in (not a regular file, too large,
    /// unreadable or not a dictionary); it is moved aside before a write replaces it.
    std::optional<FileIdentity> unreadable;

    /// Takes in the file when another process replaced or removed it.
    void refreshLocked() {
        if (dirty) {
            return;  // our unsaved changes win; the next write replaces the file
        }
        auto current = fileIdentity(filePath);
        if (!current) {
            if (identity) {
                values.clear();  // removed behind our back
                identity.reset();
            }
            unreadable.reset();
            return;
        }
        if (identity && *identity == *current) {
            return;
        }
        auto read = readRegularFile(filePath, kLargestSuiteFile);
        if (read.failure == FileReadFailure::missing) {
            return;  // removed since the look above; the next access sees it gone
        }
        std::string_view reason = fileReadFailureText(read.failure);
        if (read.contents) {
            auto parsed = plistFromBytes(*read.contents);
            if (parsed && parsed->get<PlistDictionary>() != nullptr) {
                values = std::move(*parsed->get<PlistDictionary>());
                identity = read.identity;
                unreadable.reset();
                return;
            }
            reason = "not a property-list dictionary";
        }
        // Keep what we knew, and remember this version so that it is neither read again at
        // every access nor replaced unseen by the next write.
        identity = read.identity ? read.identity : current;
        unreadable = identity;
        logWarning("defaults", filePath, " cannot be taken in (", reason,
                   "); it will be moved aside before the next change is written");
    }

    /// Renames the unreadable file to "<file>.unreadable-<UTC time>" so that the next write
    /// keeps it for inspection instead of dropping its keys. Called under the suite's lock.
    bool moveUnreadableAsideLocked() {
        if (!unreadable) {
            return true;
        }
        const auto current = fileIdentity(filePath);
        if (!current || *current != *unreadable) {
            unreadable.reset();  // gone or replaced since; nothing of it to keep
            return true;
        }
        const std::string aside = unusedAsideName(filePath, now());
        if (::rename(filePath.c_str(), aside.c_str()) != 0) {
            logError("defaults", "cannot move ", filePath, " aside to ", aside, ": ",
                     std::strerror(errno), "; the change stays unsaved");
            return false;
        }
        logWarning("defaults", "moved the unreadable ", filePath, " aside to ", aside);
        unreadable.reset();
        return true;
    }

    bool writeLocked() {
        if (!moveUnreadableAsideLocked() ||
            !writePlistFileAtomically(filePath, PlistValue(values))) {
            if (!dirty) {
                // Once per run of failures: every later change fails the same way.
                logError("defaults", "cannot write ", filePath, ": ", std::strerror(errno),
                         "; changes are kept in memory until a write succeeds");
            }
            dirty = true;
            return false;
        }
        if (dirty) {
            logInfo("defaults", "wrote the changes kept in memory to ", filePath);
        }
        dirty = false;
        identity = fileIdentity(filePath);
        return true;
    }

    template <class Change>
    bool change(Change&& apply) {
        std::lock_guard lock(mutex);
        // A suite whose folder is gone fails to write and keeps its change for synchronize().
        FileLock fileLock(filePath, FileLock::Folder::mustExist);
        refreshLocked();
        if (apply(values) || dirty) {
            return writeLocked();
        }
        return true;
    }

    std::optional<PlistValue> lookup(const std::string& key) {
        std::lock_guard lock(mutex);
        refreshLocked();
        auto found = values.find(key);
        if (found == values.end()) {
            return std::nullopt;
        }
        return found->second;
    }
};

UserDefaults::UserDefaults(std::string suiteName, std::string filePath)
    : impl_(std::make_unique<Impl>()) {
    impl_->suiteName = std::move(suiteName);
    impl_->filePath = std::move(filePath);
}

UserDefaults::~UserDefaults() = default;

std::shared_ptr<UserDefaults> UserDefaults::standard() {
    auto& shared = defaultsRegistry();
    std::lock_guard lock(shared.mutex);
    if (!shared.standard) {
        std::string path = preferencesDirectory() + "/" + kApplicationIdentifier + ".plist";
        shared.standard = std::make_shared<UserDefaults>(kApplicationIdentifier, path);
    }
    return shared.standard;
}

std::shared_ptr<UserDefaults> UserDefaults::suite(const std::string& name) {
    auto& shared = defaultsRegistry();
    std::lock_guard lock(shared.mutex);
    if (auto found = shared.suites.find(name); found != shared.suites.end()) {
        return found->second;
    }
    std::optional<std::string> folder;
    if (isValidAppGroupName(name)) {
        if (auto container = appGroupContainer(name)) {
            const auto library = std::filesystem::path(*container) / "Library";
            makePrivateFolder(library.string());  // an earlier version left it open to listing
            folder = ensuredFolder(library / "Preferences");
        }
    } else if (isValidReverseDnsName(name) && name != kApplicationIdentifier) {
        // The application's own identifier would be a second instance on the standard file.
        folder = ensuredFolder(preferencesDirectory());
    }
    if (!folder) {
        return nullptr;
    }
    auto defaults = std::make_shared<UserDefaults>(name, *folder + "/" + name + ".plist");
    shared.suites.emplace(name, defaults);
    return defaults;
}

void UserDefaults::resetSharedInstancesForTesting() {
    auto& shared = defaultsRegistry();
    std::lock_guard lock(shared.mutex);
    shared.standard.reset();
    shared.suites.clear();
}

bool UserDefaults::contains(const std::string& key) const {
    return impl_->lookup(key).has_value();
}

std::optional<PlistValue> UserDefaults::object(const std::string& key) const {
    return impl_->lookup(key);
}

std::optional<std::string> UserDefaults::string(const std::string& key) const {
    auto value = impl_->lookup(key);
    if (!value || value->get<std::string>() == nullptr) {
        return std::nullopt;
    }
    return *value->get<std::string>();
}

bool UserDefaults::boolean(const std::string& key) const {
    auto value = impl_->lookup(key);
    if (!value) {
        return false;
    }
    if (const auto* flag = value->get<bool>()) {
        return *flag;
    }
    if (const auto* integer = value->get<std::int64_t>()) {
        return *integer != 0;
    }
    if (const auto* real = value->get<double>()) {
        return *real != 0.0;
    }
    return false;
}

std::int64_t UserDefaults::integer(const std::string& key) const {
    auto value = impl_->lookup(key);
    if (!value) {
        return 0;
    }
    if (const auto* integer = value->get<std::int64_t>()) {
        return *integer;
    }
    if (const auto* real = value->get<double>()) {
        // -2^63 is exact as a double; 2^63 is the first value out of range.
        constexpr double kLimit = 9223372036854775808.0;
        if (std::isfinite(*real) && *real >= -kLimit && *real < kLimit) {
            return static_cast<std::int64_t>(*real);
        }
        return 0;
    }
    if (const auto* flag = value->get<bool>()) {
        return *flag ? 1 : 0;
    }
    return 0;
}

double UserDefaults::doubleValue(const std::string& key) const {
    auto value = impl_->lookup(key);
    if (!value) {
        return 0.0;
    }
    if (const auto* real = value->get<double>()) {
        return *real;
    }
    if (const auto* integer = value->get<std::int64_t>()) {
        return static_cast<double>(*integer);
    }
    if (const auto* flag = value->get<bool>()) {
        return *flag ? 1.0 : 0.0;
    }
    return 0.0;
}

float UserDefaults::floatValue(const std::string& key) const {
    double real = doubleValue(key);
    constexpr double kMax = static_cast<double>(std::numeric_limits<float>::max());
    if (std::isfinite(real) && std::fabs(real) > kMax) {
        // Narrowing a finite value beyond the float range is undefined; give what IEEE would.
        return real > 0 ? std::numeric_limits<float>::infinity()
                        : -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(real);
}

std::optional<Date> UserDefaults::date(const std::string& key) const {
    auto value = impl_->lookup(key);
    if (!value || value->get<Date>() == nullptr) {
        return std::nullopt;
    }
    return *value->get<Date>();
}

std::optional<std::vector<std::uint8_t>> UserDefaults::data(const std::string& key) const {
    auto value = impl_->lookup(key);
    if (!value || value->get<PlistData>() == nullptr) {
        return std::nullopt;
    }
    return *value->get<PlistData>();
}

std::optional<PlistArray> UserDefaults::array(const std::string& key) const {
    auto value = impl_->lookup(key);
    if (!value || value->get<PlistArray>() == nullptr) {
        return std::nullopt;
    }
    return *value->get<PlistArray>();
}

std::optional<PlistDictionary> UserDefaults::dictionary(const std::string& key) const {
    auto value = impl_->lookup(key);
    if (!value || value->get<PlistDictionary>() == nullptr) {
        return std::nullopt;
    }
    return *value->get<PlistDictionary>();
}

PlistDictionary UserDefaults::dictionaryRepresentation() const {
    std::lock_guard lock(impl_->mutex);
    impl_->refreshLocked();
    return impl_->values;
}

bool UserDefaults::set(const std::string& key, PlistValue value) {
    return impl_->change([&](PlistDictionary& values) {
        values.insert_or_assign(key, std::move(value));
        return true;
    });
}

bool UserDefaults::remove(const std::string& key) {
    return impl_->change([&](PlistDictionary& values) { return values.erase(key) > 0; });
}

bool UserDefaults::synchronize() {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->dirty) {
        impl_->refreshLocked();
        return true;
    }
    FileLock fileLock(impl_->filePath, FileLock::Folder::mustExist);
    return impl_->writeLocked();
}

const std::string& UserDefaults::suiteName() const {
    return impl_->suiteName;
}

const std::string& UserDefaults::filePath() const {
    return impl_->filePath;
}

}  // namespace platform::core
