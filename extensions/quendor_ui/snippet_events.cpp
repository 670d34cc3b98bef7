/*
 * Turns a list of events into what the snippet's table shows. select keeps the recent events,
 * thins them by magnitude when there are too many, and orders them newest first. rowCount and
 * height size the table, and datasources builds the agencies' text. Every function is static and
 * none keeps state.
 */
#include "extensions/quendor_ui/snippet_events.hpp"

#include <algorithm>

#include "platform/core/text_case.hpp"

namespace riri {

std::vector<std::shared_ptr<const INGVEvent>> SnippetEvents::select(
    const std::vector<std::shared_ptr<const INGVEvent>>& events, platform::core::Date now,
    std::size_t maxRows) {
    std::vector<std::shared_ptr<const INGVEvent>> recent;
    for (const auto& event : events) {
        // Null entries are dropped here, so every later step dereferences events without checking.
        if (event && now.secondsSince(event->timestamp) < kWindowSeconds) {
            recent.push_back(event);
        }
    }
    // With no more than maxRows recent events the threshold stays zero.
    float threshold = 0.0f;
    if (recent.size() > maxRows) {
        auto byMagnitude = recent;
        std::stable_sort(byMagnitude.begin(), byMagnitude.end(),
                         [](const auto& a, const auto& b) { return a->magnitude > b->magnitude; });
        // Example: maxRows 3 and magnitudes 5, 4, 4, 3, 2 give byMagnitude[3] = 3, so 5, 4, 4 and
        // 3 are kept, four rows. Ties can therefore return more than maxRows events, which
        // rowCount caps.
        threshold = byMagnitude[maxRows]->magnitude;
    }
    std::vector<std::shared_ptr<const INGVEvent>> shown;
    std::copy_if(recent.begin(), recent.end(), std::back_inserter(shown),
                 [threshold](const auto& event) { return event->magnitude >= threshold; });
    // The time sort runs after the filter, so the magnitude order never reaches the result.
    std::stable_sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) {
        return a->timestamp.secondsSince1970 > b->timestamp.secondsSince1970;
    });
    return shown;
}

std::size_t SnippetEvents::rowCount(
    const std::optional<std::vector<std::shared_ptr<const INGVEvent>>>& events,
    std::size_t maxRows) {
    if (!events) {
        return 0;
    }
    const std::size_t eventRows = std::min(events->size(), maxRows);
    // Example: 7 events with maxRows 5 give 6 rows. An empty list gives 0, not a lone extra row.
    return eventRows == 0 ? 0 : eventRows + 1;
}

double SnippetEvents::height(std::size_t rows) {
    // Example: 3 rows give 150, reduced to 140. 0 rows give 0, and nothing is subtracted.
    double height = static_cast<double>(rows) * kRowHeight;
    if (height > 20.0) {
        height -= 10.0;
    }
    return height;
}

std::string SnippetEvents::datasources(
    const std::vector<std::shared_ptr<const INGVEvent>>& events) {
    std::vector<std::string> names;
    for (const auto& event : events) {
        // Duplicates are found after upper-casing, so "ingv" and "INGV" are listed once. The
        // linear find grows with the square of the number of agencies.
        std::string name = platform::core::upperCasedText(event->agency);
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(std::move(name));
        }
    }
    std::string joined;
    for (const auto& name : names) {
        // The separator goes only between names, so no events give an empty string.
        joined += (joined.empty() ? "" : ", ") + name;
    }
    return joined;
}

}  // namespace riri
