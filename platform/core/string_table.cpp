/*
 * Builds a StringTable from JSON text or a file and answers look-ups by key; fromFile reads the
 * whole file and passes its contents to fromJson, which keeps only string members.
 */
#include "platform/core/string_table.hpp"

#include <nlohmann/json.hpp>

#include "platform/core/atomic_file.hpp"
#include "platform/core/bundle.hpp"

namespace platform::core {

std::optional<StringTable> StringTable::fromJson(std::string_view json) {
    // With exceptions off, malformed JSON gives a discarded value, which fails the object check
    // below, so bad input yields none instead of throwing.
    auto document = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (!document.is_object()) {
        return std::nullopt;
    }
    StringTable table;
    for (const auto& [key, value] : document.items()) {
        if (value.is_string()) {
            table.entries_.emplace(key, value.get<std::string>());
        }
    }
    return table;
}

std::optional<StringTable> StringTable::fromFile(const std::string& path) {
    auto contents = readFileContents(path);
    if (!contents) {
        return std::nullopt;
    }
    return fromJson(*contents);
}

std::optional<std::string> StringTable::lookup(std::string_view key) const {
    auto found = entries_.find(std::string(key));
    if (found == entries_.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::string localized(const std::string& key) {
    return Bundle::main().localizedString(key);
}

}  // namespace platform::core
