#pragma once

#include <cstddef>
#include <optional>

#include "platform/ui/index_path.hpp"

namespace riri {

/// How the event list's rows fall into sections: today, yesterday and previous days (or
/// one section for a search by place, territory, agency or map area), the load-more row at
/// the end of the last day section while the store is not in extended mode, and the
/// empty-list row for an empty extended list.
struct EventSectionLayout {
    /// False while the filtered list is absent: no sections at all.
    bool hasEvents = false;
    std::size_t count = 0;  ///< events shown
    std::size_t displayIeri = 0;
    std::size_t displayPast = 0;
    bool extendedMode = false;
    bool placeCriterion = false;

    /// Row heights of the list.
    static constexpr double rowHeight = 50.0;
    static constexpr double emptyListRowHeight = 200.0;
    static constexpr double headerHeight = 25.0;

    /// The section starts clamped to the list, so that positions a filter got wrong never
    /// make a row count negative.
    EventSectionLayout normalized() const;

    std::size_t numberOfSections() const;
    std::size_t numberOfRows(std::size_t section) const;
    /// The row standing for an empty extended list.
    bool isEmptyListRow(const platform::ui::IndexPath& indexPath) const;
    /// The index in the filtered list of the row's event; none for the load-more row, the
    /// empty-list row and rows beyond the list.
    std::optional<std::size_t> eventIndex(const platform::ui::IndexPath& indexPath) const;
    double heightForRow(const platform::ui::IndexPath& indexPath) const;

  private:
    std::size_t total() const { return count + (extendedMode ? 0 : 1); }
};

}  // namespace riri
