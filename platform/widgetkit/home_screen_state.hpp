#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>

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

    /// The state of a widget kind in `folder` (none: "<data>/HomeScreen"); an unreadable or
    /// malformed file gives an empty state.
    static HomeScreenState load(const std::string& kind,
                                const std::optional<std::string>& folder = std::nullopt);
    /// False when the file could not be written.
    bool save() const;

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
    std::map<WidgetFamily, FamilyRecord> records_;
};

}  // namespace platform::widgetkit
