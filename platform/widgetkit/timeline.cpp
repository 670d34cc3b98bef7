/*
 * Converts reload policy kinds to and from their stored names, and computes when a widget is next
 * due for a timeline.
 */
#include "platform/widgetkit/timeline.hpp"

#include <algorithm>

namespace platform::widgetkit {

std::string reloadPolicyName(TimelineReloadPolicy::Kind kind) {
    switch (kind) {
        case TimelineReloadPolicy::Kind::atEnd:
            return "atEnd";
        case TimelineReloadPolicy::Kind::after:
            return "after";
        case TimelineReloadPolicy::Kind::never:
            return "never";
    }
    return "atEnd";
}

// Searches the names reloadPolicyName gives, so the match is exact and case-sensitive: "AtEnd"
// gives none.
std::optional<TimelineReloadPolicy::Kind> reloadPolicyKindFromName(const std::string& name) {
    for (const auto kind : {TimelineReloadPolicy::Kind::atEnd, TimelineReloadPolicy::Kind::after,
                            TimelineReloadPolicy::Kind::never}) {
        if (reloadPolicyName(kind) == name) {
            return kind;
        }
    }
    return std::nullopt;
}

std::optional<core::Date> nextReloadDate(const TimelineReloadPolicy& policy,
                                         std::optional<core::Date> lastEntryDate,
                                         core::Date lastReload, double minimumInterval) {
    // A negative minimum counts as 0.
    const core::Date earliest = lastReload.addingSeconds(std::max(0.0, minimumInterval));
    std::optional<core::Date> wanted;
    switch (policy.kind) {
        case TimelineReloadPolicy::Kind::never:
            return std::nullopt;
        case TimelineReloadPolicy::Kind::atEnd:
            wanted = lastEntryDate.value_or(lastReload);
            break;
        case TimelineReloadPolicy::Kind::after:
            wanted = policy.date.value_or(lastReload);
            break;
    }
    // The result is the later of the wanted date and the earliest allowed. With last reload 1000
    // and minimum 900, the earliest is 1900, so an after date of 1500 becomes 1900 and one of 2500
    // stays. An atEnd policy without an entry date wants lastReload, so it lands on the earliest.
    return wanted->secondsSince1970 > earliest.secondsSince1970 ? *wanted : earliest;
}

}  // namespace platform::widgetkit
