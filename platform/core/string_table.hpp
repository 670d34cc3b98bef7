#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform::core {

/// One language's localized texts, keyed by the English text. Stored as a flat JSON object of
/// texts, "resources/strings/<language>.json": {"Settings": "Impostazioni"}. Members whose
/// value is not a text are skipped.
class StringTable {
  public:
    StringTable() = default;
    /// None when the text is not a JSON object.
    static std::optional<StringTable> fromJson(std::string_view json);
    /// None when the file is missing or not a JSON object.
    static std::optional<StringTable> fromFile(const std::string& path);

    std::optional<std::string> lookup(std::string_view key) const;
    std::size_t size() const { return entries_.size(); }

  private:
    std::unordered_map<std::string, std::string> entries_;
};

/// The localized text of `key` in the main bundle for the preferred languages of the
/// platform settings; the key itself when no table has it. Shorthand for
/// Bundle::main().localizedString(key).
std::string localized(const std::string& key);

}  // namespace platform::core
