/*
 * Keeps a plug-in's description in a JSON file next to the identity of the plug-in's file, which
 * is read once at construction. load returns the description only when the stored identity equals
 * the current one. save writes both together, so a plug-in replaced after construction is stored
 * under its old identity and misses next time.
 */
#include "hosts/widget/widget_description_cache.hpp"

#include <filesystem>

#include "platform/core/bounded_json.hpp"
#include "platform/core/paths.hpp"

namespace {

/// A description is a few hundred bytes; a larger file is not ours.
constexpr std::size_t kLargestFile = 64 * 1024;

nlohmann::json identityJson(const platform::core::FileIdentity& identity) {
    return {{"device", identity.device},
            {"inode", identity.inode},
            {"size", identity.size},
            {"modified", identity.modifiedNanoseconds}};
}

}  // namespace

WidgetDescriptionCache::WidgetDescriptionCache(std::string file, std::string pluginPath)
    : file_(std::move(file)), plugin_(platform::core::fileIdentity(pluginPath)) {}

std::optional<nlohmann::json> WidgetDescriptionCache::load() const {
    if (!plugin_) {
        return std::nullopt;
    }
    // A read that yields no contents, whatever the reason, counts as a miss.
    const auto read = platform::core::readRegularFile(file_, kLargestFile);
    if (!read.contents) {
        return std::nullopt;
    }
    auto kept = platform::core::parseBoundedJson(*read.contents);
    // The stored plugin object must equal the current identity in all four fields. A missing key
    // reads as JSON null and misses.
    if (!kept || !kept->is_object() ||
        kept->value("plugin", nlohmann::json()) != identityJson(*plugin_)) {
        return std::nullopt;
    }
    auto description = kept->value("description", nlohmann::json());
    if (!description.is_object()) {
        return std::nullopt;
    }
    return description;
}

void WidgetDescriptionCache::save(const nlohmann::json& description) const {
    if (!plugin_) {
        return;
    }
    // The parent folder is made first so that the first save has somewhere to write.
    platform::core::makePrivateFolder(std::filesystem::path(file_).parent_path().string());
    // Only a cache: a run that cannot keep it asks again next time.
    platform::core::writeFileAtomically(
        file_,
        nlohmann::json{{"plugin", identityJson(*plugin_)}, {"description", description}}.dump());
}
