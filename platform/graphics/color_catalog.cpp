/*
 * Loads named colours from a JSON object into a map guarded by one mutex; color() and names() take
 * the lock and load the default file on first use, while reload() replaces the contents from a
 * given file. loadLocked expects the lock held. Each entry needs a "light" hex string and may give
 * "dark"; without one, dark reuses light.
 */
#include "platform/graphics/color_catalog.hpp"

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/log.hpp"
#include "platform/graphics/resource_locator.hpp"

namespace platform::graphics {

ColorCatalog& ColorCatalog::shared() {
    static ColorCatalog catalog;
    return catalog;
}

std::optional<Color> ColorCatalog::color(std::string_view name) {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    if (auto it = colors_.find(name); it != colors_.end()) {
        return it->second;
    }
    return std::nullopt;
}

std::vector<std::string> ColorCatalog::names() {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    std::vector<std::string> result;
    for (const auto& [name, color] : colors_) {
        result.push_back(name);
    }
    return result;
}

bool ColorCatalog::reload(const std::filesystem::path& file) {
    std::lock_guard lock(mutex_);
    // Marking loaded keeps a later lookup from replacing the reloaded contents with the default
    // file.
    loaded_ = true;
    return loadLocked(file);
}

void ColorCatalog::loadIfNeeded() {
    if (!loaded_) {
        // Set before loading, so a failed load is not retried: lookups then see whatever entries
        // were read, or none.
        loaded_ = true;
        loadLocked({});
    }
}

bool ColorCatalog::loadLocked(const std::filesystem::path& file) {
    colors_.clear();
    std::filesystem::path path = file;
    if (path.empty()) {
        auto found = ResourceLocator::resource("colors.json");
        if (!found) {
            core::logWarning("ui", "colour catalogue colors.json not found in ",
                             ResourceLocator::resourcesDirectory());
            return false;
        }
        path = *found;
    }
    std::ifstream in(path);
    // Without exceptions, unreadable or malformed input gives a discarded value, which fails the
    // object check below.
    const auto json = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    if (!json.is_object()) {
        core::logWarning("ui", "colour catalogue ", path, " is not a JSON object");
        return false;
    }
    bool allGood = true;
    for (const auto& [name, entry] : json.items()) {
        std::optional<Rgba> light;
        std::optional<Rgba> dark;
        if (entry.is_object() && entry.contains("light") && entry["light"].is_string()) {
            light = Color::parseHex(entry["light"].get<std::string>());
            // A "dark" that is present but malformed drops the whole entry.
            dark = light;
            if (entry.contains("dark") && entry["dark"].is_string()) {
                dark = Color::parseHex(entry["dark"].get<std::string>());
            }
        }
        // A bad entry is logged and skipped while the others still load; the return value then
        // reports false.
        if (!light || !dark) {
            core::logWarning("ui", "colour \"", name, "\" has no valid value");
            allGood = false;
            continue;
        }
        colors_.emplace(name, Color::dynamic(*light, *dark, name));
    }
    return allGood;
}

}  // namespace platform::graphics
