/*
 * Keeps one widget kind's home-screen state in a JSON file and reads it back. load derives the
 * file path from the kind, reads the file capped at kLargestFile and hands the text to takeIn. A
 * missing file gives an empty state, and any other failure moves the file aside. takeIn and save
 * use the same keys, with null standing for an absent optional. savedConfiguration_ follows what
 * the file is known to hold: it is set after a successful load or save, so save can ask for
 * stronger durability only when the configuration has changed.
 */
#include "platform/widgetkit/home_screen_state.hpp"

#include <filesystem>

#include "platform/core/aside_file.hpp"
#include "platform/core/atomic_file.hpp"
#include "platform/core/bounded_json.hpp"
#include "platform/core/capped_read.hpp"
#include "platform/core/paths.hpp"

namespace platform::widgetkit {

namespace {

// Any JSON number counts as seconds since 1970. Null, which `value()` returns here for a missing
// key, or any other type gives none.
std::optional<core::Date> dateOf(const nlohmann::json& value) {
    if (value.is_number()) {
        return core::Date{value.get<double>()};
    }
    return std::nullopt;
}

std::optional<std::string> textOf(const nlohmann::json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    return std::nullopt;
}

// None is written as null, which dateOf and textOf read back as none.
nlohmann::json jsonOf(const std::optional<core::Date>& date) {
    return date ? nlohmann::json(date->secondsSince1970) : nlohmann::json();
}

nlohmann::json jsonOf(const std::optional<std::string>& text) {
    return text ? nlohmann::json(*text) : nlohmann::json();
}

/// A kind such as "org.orvandi.Riridodori.SelectNationQuery" as a file name: anything but
/// letters, digits, "." and "-" becomes "_", so no kind can leave the folder.
std::string fileNameOf(const std::string& kind) {
    // The kind is mapped byte by byte, so each byte of a multi-byte character becomes its own "_".
    std::string name;
    for (const char c : kind) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '-';
        name += plain ? c : '_';
    }
    // A leading "_" keeps the name from being empty or starting with a dot: ".." becomes
    // "_...json", and an empty kind becomes "_.json".
    if (name.empty() || name.front() == '.') {
        name = "_" + name;
    }
    return name + ".json";
}

}  // namespace

HomeScreenState HomeScreenState::load(const std::string& kind,
                                      const std::optional<std::string>& folder) {
    HomeScreenState state;
    const std::string directory = folder.value_or(core::dataDirectory() + "/HomeScreen");
    state.path_ = (std::filesystem::path(directory) / fileNameOf(kind)).string();
    auto read = core::readRegularFile(state.path_, kLargestFile);
    // A file that does not exist yet is not an error: nothing is moved aside, and both
    // configurations stay none.
    if (read.failure == core::FileReadFailure::missing) {
        return state;
    }
    // The read failure's text is the reason unless takeIn replaces it with why the contents were
    // refused.
    std::string reason = core::describeReadFailure(read.failure, kLargestFile);
    if (read.contents) {
        if (state.takeIn(*read.contents, &reason)) {
            state.savedConfiguration_ = state.configuration_;
            return state;
        }
    }
    // Kept for inspection rather than read (and refused) again at every start.
    core::moveUnreadableAside(state.path_, "widget", reason);
    return state;
}

bool HomeScreenState::takeIn(std::string_view text, std::string* error) {
    auto json = core::parseBoundedJson(text, error);
    if (!json) {
        return false;
    }
    if (!json->is_object()) {
        if (error != nullptr) {
            *error = "not a JSON object";
        }
        return false;
    }
    // The state is cleared only once the text is known to be an object, so a refused text leaves
    // it untouched and keys the text lacks do not survive from before.
    configuration_.reset();
    records_.clear();
    if (auto found = json->find("configuration"); found != json->end() && found->is_object()) {
        configuration_ = std::move(*found);
    }
    // A missing "families" key gives an empty object. One that is not an object keeps the
    // configuration and takes no records.
    const auto families = json->value("families", nlohmann::json::object());
    if (!families.is_object()) {
        return true;
    }
    for (const auto& [name, value] : families.items()) {
        const auto family = widgetFamilyFromName(name);
        // Unknown family names and non-object entries are skipped, and so, below, is any entry
        // without a numeric lastReload.
        if (!family || !value.is_object()) {
            continue;
        }
        const auto lastReload = dateOf(value.value("lastReload", nlohmann::json()));
        if (!lastReload) {
            continue;
        }
        FamilyRecord record;
        record.lastReload = *lastReload;
        const auto policy = value.value("policy", nlohmann::json::object());
        const auto policyKind =
            policy.is_object() ? policy.value("kind", nlohmann::json()) : nlohmann::json();
        // A missing or unknown kind falls back to atEnd: {"kind": "weekly"} reads as atEnd.
        record.policy.kind = reloadPolicyKindFromName(
                                 policyKind.is_string() ? policyKind.get<std::string>() : "atEnd")
                                 .value_or(TimelineReloadPolicy::Kind::atEnd);
        // The date is read whatever the kind, so an atEnd record may carry one.
        record.policy.date =
            policy.is_object() ? dateOf(policy.value("date", nlohmann::json())) : std::nullopt;
        record.lastEntryDate = dateOf(value.value("lastEntryDate", nlohmann::json()));
        record.url = textOf(value.value("url", nlohmann::json()));
        record.png = textOf(value.value("png", nlohmann::json()));
        records_[*family] = std::move(record);
    }
    return true;
}

bool HomeScreenState::save() {
    nlohmann::json families = nlohmann::json::object();
    for (const auto& [family, record] : records_) {
        families[std::string(widgetFamilyName(family))] = {
            {"lastReload", record.lastReload.secondsSince1970},
            {"policy",
             {{"kind", reloadPolicyName(record.policy.kind)},
              {"date", jsonOf(record.policy.date)}}},
            {"lastEntryDate", jsonOf(record.lastEntryDate)},
            {"url", jsonOf(record.url)},
            {"png", jsonOf(record.png)}};
    }
    // No configuration is written as null, which takeIn leaves as none because it is not an
    // object.
    const nlohmann::json json{
        {"configuration", configuration_ ? *configuration_ : nlohmann::json()},
        {"families", families}};
    // The folder is made first, because load may point at one that does not exist yet.
    core::makePrivateFolder(std::filesystem::path(path_).parent_path().string());
    // A configuration changed since load or the last save asks for renamed durability; this
    // includes one set after a missing file. An unchanged one asks for contents.
    const auto durability = configuration_ == savedConfiguration_ ? core::Durability::contents
                                                                  : core::Durability::renamed;
    // A new file renamed over the old one at every save: a reader in another process that
    // still holds the previous version open keeps reading that version whole.
    if (!core::writeFileAtomically(path_, json.dump(1), durability)) {
        return false;
    }
    // This runs only after a successful write. A failed write leaves the two apart, so the next
    // save asks for renamed durability again.
    savedConfiguration_ = configuration_;
    return true;
}

std::optional<HomeScreenState::FamilyRecord> HomeScreenState::record(WidgetFamily family) const {
    if (auto found = records_.find(family); found != records_.end()) {
        return found->second;
    }
    return std::nullopt;
}

void HomeScreenState::setRecord(WidgetFamily family, FamilyRecord record) {
    records_[family] = std::move(record);
}

std::optional<core::Date> HomeScreenState::nextReload(WidgetFamily family, core::Date now,
                                                      double minimumInterval) const {
    const auto found = record(family);
    if (!found) {
        return now;
    }
    return nextReloadDate(found->policy, found->lastEntryDate, found->lastReload, minimumInterval);
}

}  // namespace platform::widgetkit
