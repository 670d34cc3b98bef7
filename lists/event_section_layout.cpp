/*
 * Maps the filtered event list onto table sections and rows. Each query first clamps the two
 * section starts through normalized, then works out the section count, the rows in each section
 * and an event's index from count, displayIeri and displayPast. The load-more row that total()
 * adds falls in the last section.
 */
#include "lists/event_section_layout.hpp"

#include <algorithm>

namespace riri {

EventSectionLayout EventSectionLayout::normalized() const {
    EventSectionLayout layout = *this;
    // For count 5, displayPast 8 and displayIeri 6, the starts clamp to past 5 and ieri 5, so ieri
    // ≤ past ≤ count always holds.
    layout.displayPast = std::min(displayPast, count);
    layout.displayIeri = std::min(displayIeri, layout.displayPast);
    return layout;
}

std::size_t EventSectionLayout::numberOfSections() const {
    if (!hasEvents) {
        return 0;
    }
    if (placeCriterion) {
        return 1;
    }
    const auto layout = normalized();
    // With count 10 and ieri 3, past 7 gives three sections; past 10 gives two.
    if (layout.displayPast < count) {
        return 3;
    }
    if (layout.displayIeri < count) {
        return 2;
    }
    return 1;
}

std::size_t EventSectionLayout::numberOfRows(std::size_t section) const {
    if (!hasEvents) {
        return 0;
    }
    const auto layout = normalized();
    const std::size_t sections = numberOfSections();
    if (section >= sections) {
        return 0;
    }
    // An empty extended list shows only the empty-list row, in section 0.
    if (count == 0 && extendedMode) {
        return section == 0 ? 1 : 0;
    }
    if (placeCriterion) {
        return count;
    }
    const std::size_t ieri = layout.displayIeri;
    const std::size_t past = layout.displayPast;
    switch (sections) {
        case 1:
            return total();
        case 2:
            return section == 0 ? ieri : total() - ieri;
        default:
            if (section == 0) {
                // Section 0 is empty when either start is zero: count 10, ieri 0 and past 4,
                // without extended mode, give 0, 4 and 11 − 4 = 7 rows, the last being the
                // load-more row.
                return (ieri != 0 && past != 0) ? ieri : 0;
            }
            if (section == 1) {
                return past != 0 ? past - ieri : 0;
            }
            return total() - past;
    }
}

bool EventSectionLayout::isEmptyListRow(const platform::ui::IndexPath& indexPath) const {
    return hasEvents && count == 0 && extendedMode && indexPath.section == 0 && indexPath.row == 0;
}

std::optional<std::size_t> EventSectionLayout::eventIndex(
    const platform::ui::IndexPath& indexPath) const {
    if (!hasEvents) {
        return std::nullopt;
    }
    const auto layout = normalized();
    std::size_t start = 0;
    switch (indexPath.section) {
        case 0:
            start = 0;
            break;
        case 1:
            start = layout.displayIeri;
            break;
        case 2:
            start = layout.displayPast;
            break;
        default:
            return std::nullopt;
    }
    // The load-more row ends up at index count, so it gets no event.
    const std::size_t index = start + indexPath.row;
    if (index >= count) {
        return std::nullopt;
    }
    return index;
}

double EventSectionLayout::heightForRow(const platform::ui::IndexPath& indexPath) const {
    return isEmptyListRow(indexPath) ? emptyListRowHeight : rowHeight;
}

}  // namespace riri
