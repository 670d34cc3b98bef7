#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/date.hpp"
#include "platform/widgetkit/timeline.hpp"
#include "platform/widgetkit/widget_family.hpp"

namespace platform::widgetkit {

/// What the home screen keeps of one widget between runs: the configuration the user chose
/// and, per family, the last timeline (when it came, its reload policy, its entry's date and
/// link). Stored as JSON in "<data>/HomeScreen/<kind>.json", replaced atomically.
class HomeScreenState {
  public:
    struct FamilyRecord {
        core::Date lastReload;
        TimelineReloadPolicy policy;
        std::optional<core::Date> lastEntryDate;
        std::optional<std::string> url;
        std::optional<std::string> png;
    };

    /// A state file holds a configuration and a few records; a larger one is not ours.
    static constexpr std::size_t kLargestFile = 1024 * 1024;

    /// The state of a widget kind in `folder` (none: "<data>/HomeScreen"). A file that cannot
    /// be taken in (malformed, nested too deeply, too large) gives an empty state and is moved
    /// aside to "<file>.unreadable-<UTC time>" with a warning.
    static HomeScreenState load(const std::string& kind,
                                const std::optional<std::string>& folder = std::nullopt);
    /// Takes in the text of a state file, replacing what this state held; false (the reason in
    /// `error`) when it is not one, leaving the state as it was.
    bool takeIn(std::string_view text, std::string* error = nullptr);
    /// False when the file could not be written. A new configuration is flushed to disk
    /// with the folder; records alone are not, as losing the latest to a crash only makes a
    /// reload due sooner.
    bool save();

    const std::string& path() const { return path_; }
    /// The chosen configuration intent ({"class", "parameters"}); none before a choice.
    const std::optional<nlohmann::json>& configuration() const { return configuration_; }
    void setConfiguration(nlohmann::json intent) { configuration_ = std::move(intent); }

    std::optional<FamilyRecord> record(WidgetFamily family) const;
    void setRecord(WidgetFamily family, FamilyRecord record);

    /// When the family is due for a new timeline; none when its policy is never. A family
    /// without a timeline is due at once (`now`).
    std::optional<core::Date> nextReload(WidgetFamily family, core::Date now,
                                         double minimumInterval) const;

  private:
    std::string path_;
    std::optional<nlohmann::json> configuration_;
    /// The configuration the file on disk holds, as far as this state knows.
    std::optional<nlohmann::json> savedConfiguration_;
    std::map<WidgetFamily, FamilyRecord> records_;
};

}  // namespace platform::widgetkit
