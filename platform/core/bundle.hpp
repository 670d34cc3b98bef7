#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/property_list.hpp"
#include "platform/core/string_table.hpp"

namespace platform::core {

/// The application's resource folder: resource files, string tables
/// ("strings/<language>.json") and the information property list ("Info.plist").
class Bundle {
  public:
    /// The application's bundle: the folder named by RIRIDODORI_RESOURCES when set (read
    /// once), else the repository's resources/ folder.
    static const Bundle& main();

    explicit Bundle(std::string resourcePath);
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

    const std::string& resourcePath() const { return resourcePath_; }

    /// The path of "<name>.<ext>" ("<name>" when `ext` is empty), in `subdirectory` of the
    /// resource folder when given; none when there is no such file. Names containing "/"
    /// and subdirectories leaving the folder ("..") find nothing.
    std::optional<std::string> pathForResource(std::string_view name, std::string_view ext,
                                               std::string_view subdirectory = {}) const;

    /// A value of "Info.plist" (such as "CFBundleShortVersionString"); none when the file or
    /// the key is missing.
    std::optional<PlistValue> objectForInfoDictionaryKey(const std::string& key) const;

    /// Languages that have a string table, sorted (the folder is listed once).
    std::vector<std::string> localizations() const;
    /// The table language chosen for preferred languages such as {"it-IT", "en-US"}: the
    /// first one that has a table, as given ("pt-BR"), with "_" ("pt_BR"), as its language
    /// and script ("zh-Hant-TW" -> "zh-Hant") or as its bare language ("pt"); else "en" when
    /// it has a table; else none.
    std::optional<std::string> preferredLocalization(
        const std::vector<std::string>& preferredLanguages) const;

    /// The text of `key` in the table of the preferred localization (the platform settings'
    /// preferred languages unless given); the English text when that table lacks it; `key`
    /// itself when neither has it.
    std::string localizedString(const std::string& key) const;
    std::string localizedString(const std::string& key,
                                const std::vector<std::string>& preferredLanguages) const;

  private:
    std::shared_ptr<const StringTable> table(const std::string& language) const;

    std::string resourcePath_;
    mutable std::mutex mutex_;
    mutable std::map<std::string, std::shared_ptr<const StringTable>> tables_;
    mutable std::optional<std::optional<PlistDictionary>> info_;
    mutable std::optional<std::vector<std::string>> localizations_;
};

}  // namespace platform::core
