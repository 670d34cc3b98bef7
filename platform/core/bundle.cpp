/*
 * Finds resource files, Info.plist values and localized texts in one resource folder. Names and
 * language tags are checked before they become paths, so lookups stay inside the folder. The plist
 * dictionary, the language list and each loaded string table are cached under one mutex on first
 * use and kept for the bundle's life. localizedString goes through preferredLocalization, which
 * lists the languages, and then through table, which loads and caches each language.
 */
#include "platform/core/bundle.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/core/platform_settings.hpp"

#ifndef RIRI_DEFAULT_RESOURCES
// Used when RIRIDODORI_RESOURCES is unset or empty. This relative path resolves against the
// working directory.
#define RIRI_DEFAULT_RESOURCES "resources"
#endif

namespace platform::core {

namespace {

namespace fs = std::filesystem;

/// A single path component that stays inside its folder.
bool isPlainName(std::string_view name) {
    // The two-byte view searches for both "/" and the NUL byte, since a plain "/\0" literal would
    // stop at the NUL.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

/// A relative path of plain components ("images/flags").
bool isPlainRelativePath(std::string_view path) {
    while (!path.empty()) {
        auto slash = path.find('/');
        if (!isPlainName(path.substr(0, slash))) {
            return false;
        }
        // A leading or doubled "/" yields an empty component, which fails isPlainName. An empty
        // path passes, meaning no subdirectory.
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return true;
}

/// Language tags become file names: letters, digits, "-" and "_" only.
bool isLanguageName(std::string_view tag) {
    return !tag.empty() && std::all_of(tag.begin(), tag.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_';
    });
}

}  // namespace

const Bundle& Bundle::main() {
    // The lambda runs once, at the first call. Function-local static initialization is
    // thread-safe.
    static const Bundle bundle([] {
        const char* path = std::getenv("RIRIDODORI_RESOURCES");
        return std::string(path != nullptr && *path != '\0' ? path : RIRI_DEFAULT_RESOURCES);
    }());
    return bundle;
}

Bundle::Bundle(std::string resourcePath) : resourcePath_(std::move(resourcePath)) {}

std::optional<std::string> Bundle::pathForResource(std::string_view name, std::string_view ext,
                                                   std::string_view subdirectory) const {
    std::string file(name);
    if (!ext.empty()) {
        file += ".";
        file += ext;
    }
    // Checking `file` as well catches an extension that adds a "/". For example, name "a" with ext
    // "/b" gives "a./b" and is refused.
    if (!isPlainName(name) || !isPlainName(file) || !isPlainRelativePath(subdirectory)) {
        return std::nullopt;
    }
    fs::path path(resourcePath_);
    if (!subdirectory.empty()) {
        path /= std::string(subdirectory);
    }
    path /= file;
    std::error_code error;
    // The error_code overload does not throw, and an error reads as no such file.
    if (!fs::exists(path, error)) {
        return std::nullopt;
    }
    return path.string();
}

std::optional<PlistValue> Bundle::objectForInfoDictionaryKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    // The outer optional records that the read was tried. An empty inner one marks a missing file
    // or one that is not a dictionary, so a failed read is not retried.
    if (!info_) {
        auto info = readPlistFile((fs::path(resourcePath_) / "Info.plist").string());
        if (info && info->get<PlistDictionary>() != nullptr) {
            info_ = *info->get<PlistDictionary>();
        } else {
            info_ = std::optional<PlistDictionary>();
        }
    }
    if (!*info_) {
        return std::nullopt;
    }
    auto found = (*info_)->find(key);
    if (found == (*info_)->end()) {
        return std::nullopt;
    }
    return found->second;
}

std::vector<std::string> Bundle::localizations() const {
    std::lock_guard lock(mutex_);
    if (localizations_) {
        return *localizations_;
    }
    std::vector<std::string> languages;
    std::error_code error;
    // A missing strings folder sets `error` and yields an empty list, which is cached like any
    // other.
    for (fs::directory_iterator it(fs::path(resourcePath_) / "strings", error), end;
         !error && it != end; it.increment(error)) {
        const fs::path& path = it->path();
        // The stem check drops names that cannot be tags: "en.old.json" has stem "en.old", which
        // holds a dot.
        if (path.extension() == ".json" && isLanguageName(path.stem().string())) {
            languages.push_back(path.stem().string());
        }
    }
    std::sort(languages.begin(), languages.end());
    localizations_ = languages;
    return languages;
}

std::optional<std::string> Bundle::preferredLocalization(
    const std::vector<std::string>& preferredLanguages) const {
    // localizations() takes the mutex itself, so this method must not hold it while calling it.
    auto available = localizations();
    auto has = [&](const std::string& language) {
        return std::find(available.begin(), available.end(), language) != available.end();
    };
    for (const auto& tag : preferredLanguages) {
        if (!isLanguageName(tag)) {
            continue;
        }
        std::string underscored = tag;
        std::replace(underscored.begin(), underscored.end(), '-', '_');
        std::string bare = tag.substr(0, tag.find_first_of("-_"));
        // A script subtag ("zh-Hant-TW") has a table of its own ("zh-Hant").
        std::string scripted = bare;
        // For "zh-Hant-TW": bare is "zh", the next dash is at 7, and 7 - 2 - 1 = 4 letters, so
        // scripted becomes "zh-Hant". For "pt-BR", size 5 is not above 6, so scripted stays "pt".
        if (const auto next = tag.find_first_of("-_", bare.size() + 1);
            tag.size() > bare.size() + 4 &&
            (next == std::string::npos ? tag.size() : next) - bare.size() - 1 == 4) {
            scripted = tag.substr(0, bare.size() + 5);
        }
        // Candidates run from most to least specific. A tag without subtags repeats the same
        // candidate harmlessly.
        for (const auto& candidate : {tag, underscored, scripted, bare}) {
            if (has(candidate)) {
                return candidate;
            }
        }
    }
    if (has("en")) {
        return std::string("en");
    }
    return std::nullopt;
}

std::shared_ptr<const StringTable> Bundle::table(const std::string& language) const {
    std::lock_guard lock(mutex_);
    auto found = tables_.find(language);
    if (found != tables_.end()) {
        return found->second;
    }
    auto path = fs::path(resourcePath_) / "strings" / (language + ".json");
    auto loaded = StringTable::fromFile(path.string());
    // A broken table counts as empty: every lookup falls back to the key.
    auto table = std::make_shared<const StringTable>(loaded ? std::move(*loaded) : StringTable());
    tables_.emplace(language, table);
    return table;
}

std::string Bundle::localizedString(const std::string& key) const {
    // The platform settings are read again on every call, so a change of preferred languages takes
    // effect at the next lookup.
    return localizedString(key, PlatformSettings::current().preferredLanguages);
}

std::string Bundle::localizedString(const std::string& key,
                                    const std::vector<std::string>& preferredLanguages) const {
    auto language = preferredLocalization(preferredLanguages);
    if (!language) {
        return key;
    }
    if (auto text = table(*language)->lookup(key)) {
        return *text;
    }
    // A text not yet translated reads in English rather than as its key.
    if (*language != "en") {
        // The English table is loaded and cached like any other; when it is missing, it is empty
        // and the key is returned.
        if (auto english = table("en")->lookup(key)) {
            return *english;
        }
    }
    return key;
}

}  // namespace platform::core
