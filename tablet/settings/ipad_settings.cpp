/*
 * Builds the tablet's settings popover from two static sections, a heading and a push section made
 * of the push switch followed by one zone cell per zone. numberOfRows shows only a prefix of the
 * zone rows, up to and including the first empty zone, so zones are filled in order. Zone rows can
 * be selected, and their tap performs the zone segue with the cell, only while push is usable. The
 * screen hides its navigation bar while shown and brings it back on leaving, for the pushed zone
 * picker. It re-applies its preferred size after appearing so that the popover takes it.
 */
#include "tablet/settings/ipad_settings.hpp"

#include "alerts/apns_cell.hpp"
#include "alerts/apns_zone_cells.hpp"
#include "alerts/base_cell.hpp"
#include "alerts/settings_segues.hpp"
#include "app/zone_keys.hpp"
#include "platform/core/string_table.hpp"
#include "platform/notify/user_notification_center.hpp"
#include "platform/ui/navigation_controller.hpp"

namespace riri {

namespace core = platform::core;
namespace graphics = platform::graphics;
namespace ui = platform::ui;

iPadSettings::iPadSettings() {
    setTitle(core::localized("Settings"));
}

bool iPadSettings::isZoneRow(const ui::IndexPath& indexPath) {
    // Row 0 of the zone section is the push switch; every later row there is a zone.
    return indexPath.section == kZoneSection && indexPath.row >= 1;
}

std::shared_ptr<APNSZoneCell> iPadSettings::zoneCell(std::int64_t zone) const {
    // The zone number is used directly as the row, so zone n is read from row n of the zone
    // section; non-zone rows yield null.
    return zoneCellAt(ui::IndexPath{kZoneSection, static_cast<std::size_t>(zone)});
}

std::shared_ptr<APNSZoneCell> iPadSettings::zoneCellAt(const ui::IndexPath& indexPath) const {
    // Null for rows outside the zones and for any cell there that is not an APNSZoneCell.
    return isZoneRow(indexPath) ? std::dynamic_pointer_cast<APNSZoneCell>(staticCell(indexPath))
                                : nullptr;
}

void iPadSettings::viewDidLoad() {
    // The switch goes first and the zones follow in ascending order; zoneCell relies on this order
    // to find zone n at row n.
    std::vector<std::shared_ptr<ui::TableViewCell>> push{APNSCell::make(zones)};
    push.front()->setSelectionStyle(ui::TableViewCellSelectionStyle::none);
    // The bounds are inclusive, so one cell is made for each zone from kFirstZone to kLastZone.
    for (std::int64_t zone = kFirstZone; zone <= kLastZone; ++zone) {
        push.push_back(makeZoneCell(zone, zones));
    }
    auto heading = makeTitledRow(core::localized("Settings"), false);
    heading->setSelectionStyle(ui::TableViewCellSelectionStyle::none);
    setStaticSections(
        {{std::nullopt, std::nullopt, {heading}}, {std::nullopt, std::nullopt, std::move(push)}});
    // Before the base's work, so that the popover opens at this size.
    setPreferredContentSize(graphics::Size{kPreferredWidth, kPreferredHeight});
    GenericSettingsController::viewDidLoad();
}

void iPadSettings::viewWillAppear(bool animated) {
    GenericSettingsController::viewWillAppear(animated);
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(true, true);
    }
}

void iPadSettings::viewDidAppear(bool animated) {
    GenericSettingsController::viewDidAppear(animated);
    // Changing the size is what makes a popover on show take it.
    const graphics::Size size = preferredContentSize();
    // For a 400×600 preferred size this sets 399×599 and then 400×600 again: two changes, ending
    // at the same size.
    setPreferredContentSize(graphics::Size{size.width - 1, size.height - 1});
    setPreferredContentSize(size);
}

void iPadSettings::viewWillDisappear(bool animated) {
    GenericSettingsController::viewWillDisappear(animated);
    // The zone picker pushed over this screen needs the bar for its way back.
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(false, animated);
    }
}

// ---------------------------------------------------------------------------------------------
// Rows

std::size_t iPadSettings::numberOfRows(ui::TableView& table, std::size_t section) {
    // Zone z is shown even when empty, as the next one to set, and the zones after it are hidden.
    // When no zone before kLastZone is empty, the base's full row count applies.
    if (section == kZoneSection) {
        // The push switch and zone 1, then one row more per named zone, in order.
        for (std::int64_t zone = kFirstZone; zone < kLastZone; ++zone) {
            if (isAlertZoneEmpty(zone)) {
                // With zone 2 the first empty one this returns 3 rows: the switch, zone 1 and zone
                // 2.
                return static_cast<std::size_t>(zone) + 1;
            }
        }
    }
    return GenericSettingsController::numberOfRows(table, section);
}

std::optional<double> iPadSettings::heightForRow(ui::TableView& table,
                                                 const ui::IndexPath& indexPath) {
    // Zone rows take their cell's own height; every other row takes the base's.
    if (auto cell = zoneCellAt(indexPath)) {
        return cell->cellHeight;
    }
    return GenericSettingsController::heightForRow(table, indexPath);
}

std::shared_ptr<ui::TableViewCell> iPadSettings::cellForRow(ui::TableView& table,
                                                            const ui::IndexPath& indexPath) {
    auto cell = GenericSettingsController::cellForRow(table, indexPath);
    if (cell && isZoneRow(indexPath)) {
        // While push is unusable, zone rows show no highlight, matching didSelectRow, which
        // ignores them then.
        cell->setSelectionStyle(pushUsable() ? ui::TableViewCellSelectionStyle::gray
                                             : ui::TableViewCellSelectionStyle::none);
    }
    return cell;
}

void iPadSettings::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) {
    // Every row is deselected, even one whose tap does nothing.
    table.deselectRow(indexPath, true);
    if (isZoneRow(indexPath) && pushUsable()) {
        if (auto cell = zoneCellAt(indexPath)) {
            // The cell is passed to the segue as its sender.
            performSegue(kZoneSegue, std::any(cell));
        }
    }
}

std::optional<std::string> iPadSettings::titleForFooter(ui::TableView& table, std::size_t section) {
    if (section == kZoneSection) {
        // The footer switches on whether the system allows any notification at all.
        return core::localized(
            platform::notify::UserNotificationCenter::current().allowsAnyNotification()
                ? "criticalAlertFooter"
                : "Notifications are OFF, check your Settings");
    }
    return GenericSettingsController::titleForFooter(table, section);
}

std::shared_ptr<ui::View> iPadSettings::viewForHeader(ui::TableView&, std::size_t) {
    // No section of this popover gets a header view.
    return nullptr;
}

std::optional<double> iPadSettings::heightForHeader(ui::TableView& table, std::size_t section) {
    // Without the base's header view its extra height has nothing to hold.
    return TableViewController::heightForHeader(table, section);
}

}  // namespace riri
