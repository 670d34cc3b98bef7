/*
 * Resolves the application's folders from the environment on each call and creates them for the
 * user alone. The roots come from RIRIDODORI_HOME when it is set, otherwise from the XDG variables
 * or defaults below the home folder. Every public folder passes through makePrivateFolder.
 * App-group names are checked so that each one stays a single label-built name below AppGroups.
 */
#include "platform/core/paths.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace platform::core {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kAppFolder = "riridodori";

std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset, so HOME= falls through to the account entry.
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::string(value);
}

std::string homeDirectory() {
    if (auto home = environment("HOME")) {
        return *home;
    }
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* result = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 &&
        result != nullptr && result->pw_dir != nullptr && *result->pw_dir != '\0') {
        return result->pw_dir;
    }
    // This is the last resort when neither HOME nor the account entry gives a folder; on error the
    // result is an empty path.
    std::error_code error;
    return fs::temp_directory_path(error).string();
}

/// $RIRIDODORI_HOME, made absolute.
std::optional<fs::path> overrideRoot() {
    auto root = environment("RIRIDODORI_HOME");
    if (!root) {
        return std::nullopt;
    }
    std::error_code error;
    fs::path absolute = fs::absolute(*root, error);
    return error ? fs::path(*root) : absolute;
}

/// An XDG base folder; relative values are ignored, as the XDG rules say.
fs::path xdgBase(const char* variable, const char* fallbackBelowHome) {
    if (auto value = environment(variable); value && fs::path(*value).is_absolute()) {
        return *value;
    }
    return fs::path(homeDirectory()) / fallbackBelowHome;
}

// The creation result is dropped unless `created` is given, and the path is returned either way.
std::string ensured(const fs::path& folder, bool* created = nullptr) {
    const bool made = makePrivateFolder(folder.string());
    if (created != nullptr) {
        *created = made;
    }
    return folder.string();
}

fs::path dataRoot() {
    if (auto root = overrideRoot()) {
        return *root / "data";
    }
    return xdgBase("XDG_DATA_HOME", ".local/share") / kAppFolder;
}

fs::path cacheRoot() {
    if (auto root = overrideRoot()) {
        return *root / "cache";
    }
    return xdgBase("XDG_CACHE_HOME", ".cache") / kAppFolder;
}

bool isLabelCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

}  // namespace

std::string dataDirectory() {
    return ensured(dataRoot());
}

std::string cachesDirectory() {
    return ensured(cacheRoot());
}

std::string documentsDirectory() {
    return ensured(dataRoot() / "Documents");
}

std::string preferencesDirectory() {
    return ensured(dataRoot() / "Preferences");
}

std::string temporaryDirectory() {
    // Under the override, tmp sits beside data and cache instead of inside cache.
    if (auto root = overrideRoot()) {
        return ensured(*root / "tmp");
    }
    return ensured(cacheRoot() / "tmp");
}

std::optional<std::string> appGroupContainer(std::string_view groupName) {
    if (!isValidAppGroupName(groupName)) {
        return std::nullopt;
    }
    bool created = false;
    ensured(dataRoot() / "AppGroups");  // an earlier version left it open to listing
    // Valid names hold no slash or empty label, so this stays one level below AppGroups. Here
    // `created` tells whether the path is a folder now, not whether it was new.
    std::string folder = ensured(dataRoot() / "AppGroups" / std::string(groupName), &created);
    if (!created) {
        return std::nullopt;
    }
    return folder;
}

bool isValidReverseDnsName(std::string_view name) {
    if (name.empty() || name.size() > 255) {
        return false;
    }
    int labels = 0;
    std::size_t start = 0;
    while (true) {
        std::size_t dot = name.find('.', start);
        std::string_view label = name.substr(
            start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (label.empty()) {
            return false;
        }
        for (char c : label) {
            if (!isLabelCharacter(c)) {
                return false;
            }
        }
        ++labels;
        if (dot == std::string_view::npos) {
            break;
        }
        start = dot + 1;
    }
    // "org.a" has two labels and passes; "org" has one label, while "org." and "a..b" fail earlier
    // on an empty label.
    return labels >= 2;
}

bool isValidAppGroupName(std::string_view name) {
    constexpr std::string_view kPrefix = "group.";
    // The && keeps substr(6) from running on names shorter than the prefix, where it would throw.
    return name.substr(0, kPrefix.size()) == kPrefix &&
           isValidReverseDnsName(name.substr(kPrefix.size()));
}

bool makePrivateFolder(const std::string& folder) {
    if (folder.empty()) {
        return false;
    }
    fs::path partial;
    // Each step adds one component, so for /a/b it tries /, /a and /a/b in turn; existing folders
    // give EEXIST and are left as they are.
    for (const auto& part : fs::path(folder)) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) == 0) {
            ::chmod(partial.c_str(), 0700);  // the umask may have taken bits the owner needs
        } else if (errno != EEXIST) {
            return false;
        }
    }
    struct stat info {};
    // EEXIST is also given for a plain file, so this final check confirms a folder.
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return false;
    }
    if (info.st_uid == ::geteuid() && (info.st_mode & 077U) != 0) {
        ::chmod(folder.c_str(), 0700);
    }
    return true;
}

std::string expandTilde(std::string_view path) {
    if (path == "~" || path.substr(0, 2) == "~/") {
        // For "~/x" the slash is kept, giving home + "/x"; "~user" is left unchanged.
        return homeDirectory() + std::string(path.substr(1));
    }
    return std::string(path);
}

}  // namespace platform::core
