#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/date.hpp"
#include "platform/widgetkit/widget_family.hpp"

namespace platform::widgetkit {

/// When the home screen asks a provider for its next timeline.
struct TimelineReloadPolicy {
    enum class Kind {
        atEnd,  ///< once the last entry's date has passed
        after,  ///< once `date` has passed
        never,  ///< only when the application asks
    };
    Kind kind = Kind::atEnd;
    std::optional<core::Date> date;

    static TimelineReloadPolicy atEnd() { return {}; }
    static TimelineReloadPolicy after(core::Date date) { return {Kind::after, date}; }
    static TimelineReloadPolicy never() { return {Kind::never, std::nullopt}; }
    friend bool operator==(const TimelineReloadPolicy&, const TimelineReloadPolicy&) = default;
};

/// "atEnd", "after", "never".
std::string reloadPolicyName(TimelineReloadPolicy::Kind kind);
std::optional<TimelineReloadPolicy::Kind> reloadPolicyKindFromName(const std::string& name);

/// The entries a provider hands over for one request, with the reload policy.
template <class Entry>
struct Timeline {
    std::vector<Entry> entries;
    TimelineReloadPolicy policy;
};

/// A widget's provider of entries for a configuration intent. Each request ends with exactly
/// one call of its completion, from whichever queue delivered the last result.
template <class Entry, class Intent>
class IntentTimelineProvider {
  public:
    virtual ~IntentTimelineProvider() = default;

    /// An entry at once, without the network, for a widget that is still loading.
    virtual Entry placeholder(const TimelineContext& context) const = 0;
    /// One entry for the widget gallery or a quick look.
    virtual void getSnapshot(const Intent& configuration, const TimelineContext& context,
                             std::function<void(Entry)> completion) const = 0;
    /// The entries to show from now on and when to ask again.
    virtual void getTimeline(const Intent& configuration, const TimelineContext& context,
                             std::function<void(Timeline<Entry>)> completion) const = 0;
};

/// When the home screen reloads a widget: as the last timeline's policy says, but never
/// sooner than `minimumInterval` seconds after the last reload (the budget every widget
/// gets). None for a policy of never.
std::optional<core::Date> nextReloadDate(const TimelineReloadPolicy& policy,
                                         std::optional<core::Date> lastEntryDate,
                                         core::Date lastReload, double minimumInterval);

}  // namespace platform::widgetkit
