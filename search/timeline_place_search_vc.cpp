/*
 * Lists the device's own place as row 0 and the current search results after it. A tap sends the
 * delegate either the place's locality and coordinate or the chosen result, then dismisses the
 * screen. The only exception is a tap on row 0 while no placemark is known.
 */
#include "search/timeline_place_search_vc.hpp"

#include "platform/core/string_table.hpp"
#include "search/picker_styling.hpp"

namespace riri {

namespace core = platform::core;
namespace ui = platform::ui;

void TimelinePlaceSearchVC::viewDidLoad() {
    navigationItem().title = core::localized("search");
    if (pickerOnTablet()) {
        setPreferredContentSize({400, 500});
    }
    BasePlaceSearchVC::viewDidLoad();
}

std::size_t TimelinePlaceSearchVC::numberOfRows(ui::TableView&, std::size_t) {
    // Row 0 is always present; for example, three results give four rows.
    return 1 + searchResults.size();
}

std::shared_ptr<ui::TableViewCell> TimelinePlaceSearchVC::cellForRow(ui::TableView& table,
                                                                     const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCell(kPlaceCell, path);
    // Without a placemark, row 0 shows an error message with no selection highlight, which matches
    // didSelectRow ignoring the tap.
    if (path.row == 0) {
        const auto placemark = position.placemark();
        if (placemark) {
            cell->textLabel()->setText(placemark->locality);
            setNamedLabelColor(*cell->textLabel(), "themedLabel");
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::gray);
        } else {
            cell->textLabel()->setText(core::localized("noLocationErrorMessage"));
            setNamedLabelColor(*cell->textLabel(), "labelDisabled");
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::none);
        }
        cell->detailTextLabel()->setText(std::string());
        return cell;
    }
    // Results are offset by one row because of the place row; for example, row 2 shows
    // searchResults[1].
    const auto& result = searchResults.at(path.row - 1);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::gray);
    cell->textLabel()->setText(result.title);
    cell->detailTextLabel()->setText(result.subtitle);
    setNamedLabelColor(*cell->textLabel(), "darkLabel");
    setNamedLabelColor(*cell->detailTextLabel(), "darkLabelSecondary");
    return cell;
}

void TimelinePlaceSearchVC::didSelectRow(ui::TableView& table, const ui::IndexPath& path) {
    const auto keep = shared_from_this();
    table.deselectRow(path, true);
    searchBar->resignFirstResponder();
    auto target = delegate.lock();
    if (path.row == 0) {
        const auto placemark = position.placemark();
        if (!placemark) {
            return;  // nothing to search around yet; the screen stays
        }
        // With a placemark but no location fix, the delegate hears nothing, yet the screen still
        // closes below.
        const auto fix = position.location();
        if (fix && target) {
            target->basePlaceSearchDidFind(*this, placemark->locality.value_or(""), fix->coordinate,
                                           {});
        }
    } else if (target && path.row - 1 < searchResults.size()) {
        target->basePlaceSearchDidSelect(*this, searchResults[path.row - 1], {});
    }
    dismiss(true);
}

}  // namespace riri
