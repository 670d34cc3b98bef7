/*
 * Reads the fonts map into the FontCatalog singleton on the first query, under its mutex; each
 * accessor locks, loads if needed and returns a copy. loadLocked first resets every value to the
 * built-in defaults, then overrides the system and monospaced families, joins the fallback list
 * and fills the faces, skipping with a warning each face that has no family. reload marks the
 * catalog loaded before reading, so a failed reload leaves the defaults in place instead of being
 * retried by the next query.
 */
#include "platform/graphics/font_catalog.hpp"

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/log.hpp"
#include "platform/graphics/resource_locator.hpp"

namespace platform::graphics {

namespace {

/// A face's flag, false when absent; a value that is not a boolean throws, as `value` would.
/// (GCC's `value(key, false)` inlined beside other JSON readers warns of a null dereference
/// that cannot happen.)
bool faceFlag(const nlohmann::json& entry, const char* key) {
    const auto found = entry.find(key);
    // A present but non-boolean value, such as "yes", makes get<bool> throw out of loadLocked.
    return found != entry.end() && found->get<bool>();
}

}  // namespace

FontCatalog& FontCatalog::shared() {
    // A function-local static: built on the first call, with initialisation that C++ makes
    // thread-safe.
    static FontCatalog catalog;
    return catalog;
}

std::optional<FontFace> FontCatalog::face(std::string_view name) {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    if (auto it = faces_.find(name); it != faces_.end()) {
        // A copy, so the caller keeps it across a later reload.
        return it->second;
    }
    return std::nullopt;
}

std::string FontCatalog::systemFamily() {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    return system_;
}

std::string FontCatalog::monospacedFamily() {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    return monospaced_;
}

std::string FontCatalog::fallbackFamilies() {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    return fallback_;
}

bool FontCatalog::reload(const std::filesystem::path& file) {
    std::lock_guard lock(mutex_);
    // Set before loading, so that a failed reload is not followed by a load from the resources
    // folder on the next query.
    loaded_ = true;
    return loadLocked(file);
}

void FontCatalog::loadIfNeeded() {
    if (!loaded_) {
        // Set first: a missing or malformed file is tried once, not again on every query.
        loaded_ = true;
        loadLocked({});
    }
}

bool FontCatalog::loadLocked(const std::filesystem::path& file) {
    // Reset first, so a failed or partial load leaves defaults rather than values from an earlier
    // file.
    faces_.clear();
    system_ = "Liberation Sans";
    monospaced_ = "Liberation Mono";
    fallback_.clear();
    std::filesystem::path path = file;
    if (path.empty()) {
        auto found = ResourceLocator::resource("fonts.json");
        if (!found) {
            core::logWarning("ui", "fonts map fonts.json not found");
            return false;
        }
        path = *found;
    }
    std::ifstream in(path);
    // With exceptions off, a parse error or an unopened stream gives a discarded value, which the
    // object check below rejects.
    const auto json = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    if (!json.is_object()) {
        core::logWarning("ui", "fonts map ", path, " is not a JSON object");
        return false;
    }
    // A missing key, or a family that is not a string, leaves the target at the default set above.
    auto familyOf = [&](const char* key, std::string& target) {
        if (json.contains(key) && json[key].is_object() && json[key].contains("family") &&
            json[key]["family"].is_string()) {
            target = json[key]["family"].get<std::string>();
        }
    };
    familyOf("system", system_);
    familyOf("monospaced", monospaced_);
    // Only a face without a family clears this; a bad fallback entry or an unknown weight does not
    // make the load report failure.
    bool allGood = true;
    if (json.contains("fallback") && json["fallback"].is_array()) {
        for (const auto& family : json["fallback"]) {
            if (family.is_string()) {
                // ["A", "B"] becomes "A,B"; entries that are not strings are skipped.
                fallback_ += (fallback_.empty() ? "" : ",") + family.get<std::string>();
            }
        }
    }
    if (json.contains("faces") && json["faces"].is_object()) {
        for (const auto& [name, entry] : json["faces"].items()) {
            if (!entry.is_object() || !entry.contains("family") || !entry["family"].is_string()) {
                core::logWarning("ui", "font \"", name, "\" has no family");
                allGood = false;
                continue;
            }
            FontFace face;
            face.family = entry["family"].get<std::string>();
            if (entry.contains("weight") && entry["weight"].is_string()) {
                // An unknown weight name falls back to regular without a warning.
                face.weight = fontWeightFromName(entry["weight"].get<std::string>())
                                  .value_or(FontWeight::regular);
            }
            face.italic = faceFlag(entry, "italic");
            face.condensed = faceFlag(entry, "condensed");
            faces_.emplace(name, std::move(face));
        }
    }
    return allGood;
}

}  // namespace platform::graphics
