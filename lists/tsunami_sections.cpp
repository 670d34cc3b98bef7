/*
 * Builds the tsunami list's sections in three passes: it collects the section names, puts each
 * statement in its section, then drops the empty sections.
 */
#include "lists/tsunami_sections.hpp"

#include <algorithm>
#include <array>

namespace riri {

TsunamiSections TsunamiSections::group(
    const std::vector<std::shared_ptr<const TsunamiStatement>>& list) {
    static const std::array<const char*, 5> kFixed = {"cancellation", "warning", "advisory",
                                                      "watch", "information"};
    TsunamiSections grouped;
    // The fixed categories are seeded first, so they lead even when no statement has them.
    grouped.sections.assign(kFixed.begin(), kFixed.end());
    for (const auto& statement : list) {
        // Null statements are skipped, and each new category is added once, in first-seen order.
        if (statement && std::find(grouped.sections.begin(), grouped.sections.end(),
                                   statement->category) == grouped.sections.end()) {
            grouped.sections.push_back(statement->category);
        }
    }
    grouped.rows.resize(grouped.sections.size());
    for (const auto& statement : list) {
        if (!statement) {
            continue;
        }
        const auto section =
            std::find(grouped.sections.begin(), grouped.sections.end(), statement->category);
        // The search always finds the category, because the first pass added the category of every
        // non-null statement.
        grouped.rows[static_cast<std::size_t>(section - grouped.sections.begin())].push_back(
            statement);
    }
    // The walk goes backwards so that erasing index i never shifts an index still to be visited.
    // For example, statements of only "watch" and "tide" leave the sections watch and tide.
    for (std::size_t i = grouped.sections.size(); i-- > 0;) {
        if (grouped.rows[i].empty()) {
            grouped.sections.erase(grouped.sections.begin() + static_cast<std::ptrdiff_t>(i));
            grouped.rows.erase(grouped.rows.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    return grouped;
}

}  // namespace riri
