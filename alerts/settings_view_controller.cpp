/*
 * Drives the settings tab's static table: section 0 holds the push switch and the zone rows,
 * section 1 the advanced settings row, and section 2 the information rows. Row counts, selection
 * styles, heights and footers depend on whether push is usable and on which zones have a place.
 * Removing a zone goes through clearZone, which runs the zone cell's search with empty text and
 * removes the zone's region memory only when the cell reports success. The swipe path then reloads
 * the table on the main queue. registerSettingsScreens provides the tab's scene and this class's
 * segues.
 */
#include "alerts/settings_view_controller.hpp"

#include "alerts/apns_cell.hpp"
#include "alerts/apns_zone_cells.hpp"
#include "alerts/base_cell.hpp"
#include "alerts/settings_segues.hpp"
#include "alerts/zone_region_memory.hpp"
#include "app/main_storyboard.hpp"
#include "app/web_view_controller.hpp"
#include "app/zone_keys.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/core/string_table.hpp"
#include "platform/notify/user_notification_center.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/storyboard.hpp"

namespace riri {

namespace core = platform::core;
namespace graphics = platform::graphics;
namespace ui = platform::ui;
namespace notify = platform::notify;

namespace {

// These indices must match the order of the sections handed to setStaticSections in viewDidLoad.
enum Section : std::size_t { pushSection = 0, advancedSection = 1, informationSection = 2 };

}  // namespace

SettingsViewController::SettingsViewController() : app(ui::Application::shared()) {
    setTitle(core::localized("Settings"));
}

// Rows 1 to 4 of section 0 map to zones 1 to 4, and row 0 is the push switch. For example, row 3
// gives zone 3, while row 5, row 0 or any row of another section gives none.
std::optional<std::int64_t> SettingsViewController::zoneOfRow(const ui::IndexPath& indexPath) {
    if (indexPath.section != pushSection || indexPath.row == 0 || indexPath.row > 4) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(indexPath.row);
}

// Null when the static row at that index is absent or is not an APNSZoneCell, so every caller
// checks the result.
std::shared_ptr<APNSZoneCell> SettingsViewController::zoneCell(std::int64_t zone) const {
    return std::dynamic_pointer_cast<APNSZoneCell>(
        staticCell(ui::IndexPath{pushSection, static_cast<std::size_t>(zone)}));
}

void SettingsViewController::viewDidLoad() {
    // The push cell comes first, then a cell for every zone from kFirstZone to kLastZone, all
    // built up front; numberOfRows then shows only a leading part of them.
    std::vector<std::shared_ptr<ui::TableViewCell>> push{APNSCell::make(zones)};
    for (std::int64_t zone = kFirstZone; zone <= kLastZone; ++zone) {
        push.push_back(makeZoneCell(zone, zones));
    }
    // The sections are set before the base class's viewDidLoad runs, in the order the Section enum
    // expects.
    setStaticSections(
        {{std::nullopt, std::nullopt, std::move(push)},
         {std::nullopt, std::nullopt, {makeTitledRow(core::localized("Advanced Settings"))}},
         {std::nullopt, std::nullopt, makeInformationRows()}});

    GenericSettingsController::viewDidLoad();

    // Only the first two characters of the top preferred language are compared, e.g. "fr-CA" gives
    // "fr"; with no preferred language nothing matches and the default title image stays.
    const std::string language =
        core::PlatformSettings::current().preferredLanguages.empty()
            ? std::string()
            : core::PlatformSettings::current().preferredLanguages.front().substr(0, 2);
    title_localized = std::make_shared<ui::ImageView>(graphics::Rect(0, 0, 160, 28));
    title_localized->setImage(graphics::Image::named("riridodori-title-ios11"));
    // The default image is set first and is replaced only for the three languages that have their
    // own title art.
    for (const char* localizedTitle : {"fr", "el", "zh"}) {
        if (language == localizedTitle) {
            title_localized->setImage(graphics::Image::named(std::string("riridodori-title-") +
                                                             localizedTitle + "-ios11"));
        }
    }
    navigationItem().titleView = title_localized;
    // This page always uses the phone bar colours, unlike styleSettingsPage, which picks them by
    // idiom.
    ui::NavigationBarAppearance appearance;
    appearance.backgroundColor = graphics::Color::named("navBarTint");
    appearance.titleTextAttributes.foregroundColor = graphics::Color::named("navTint");
    navigationItem().standardAppearance = appearance;
    navigationItem().scrollEdgeAppearance = appearance;
}

void SettingsViewController::viewWillAppear(bool animated) {
    GenericSettingsController::viewWillAppear(animated);
    // The table is marked for layout each time the tab appears, after the base class has handled
    // the appearance.
    tableView()->setNeedsLayout();
}

// ---------------------------------------------------------------------------------------------
// Rows

std::size_t SettingsViewController::numberOfRows(ui::TableView& table, std::size_t section) {
    // Only section 0 changes its row count; the other sections keep the static count.
    if (section != pushSection) {
        return TableViewController::numberOfRows(table, section);
    }
    // Each set zone from kFirstZone reveals one more row, and the loop stops at the first empty
    // zone or before kLastZone, so there are at most kLastZone - kFirstZone + 2 rows. With zones 1
    // to 4, zones 1 and 2 set and zone 3 empty, the loop adds 2, giving 4 rows: the switch and
    // zones 1 to 3.
    std::size_t rows = 2;  // the push switch and zone 1
    for (std::int64_t zone = kFirstZone; zone < kLastZone && !isAlertZoneEmpty(zone); ++zone) {
        ++rows;
    }
    return rows;
}

std::shared_ptr<ui::TableViewCell> SettingsViewController::cellForRow(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    // The cell comes from the static table; a null cell is passed back untouched.
    auto cell = TableViewController::cellForRow(table, indexPath);
    if (!cell) {
        return cell;
    }
    using Style = ui::TableViewCellSelectionStyle;
    // Advanced and information rows are always highlighted gray; the advanced row and the support
    // row get their localized titles again each time they are shown.
    if (indexPath.section == advancedSection || indexPath.section == informationSection) {
        cell->setSelectionStyle(Style::gray);
        auto base = std::dynamic_pointer_cast<BaseCell>(cell);
        // The title label is held weakly by the cell and may already be gone; no title is set
        // then.
        auto title = base ? base->customCellTitle.lock() : nullptr;
        if (title && indexPath.section == advancedSection && indexPath.row == 0) {
            title->setText(core::localized("Advanced Settings"));
        } else if (title && indexPath.section == informationSection &&
                   indexPath.row == InformationRow::supportRow) {
            title->setText(core::localized("Support & FAQ"));
        }
    } else if (zoneOfRow(indexPath)) {
        // Zone rows look selectable only while push is usable, which matches didSelectRow ignoring
        // zone taps otherwise.
        cell->setSelectionStyle(pushUsable() ? Style::gray : Style::none);
    } else {
        // The push switch row is never highlighted.
        cell->setSelectionStyle(Style::none);
    }
    return cell;
}

std::optional<double> SettingsViewController::heightForRow(ui::TableView& table,
                                                           const ui::IndexPath& indexPath) {
    // Zone rows take the height their cell reports; other rows, and zone rows without a cell, fall
    // back to the base height.
    if (auto zone = zoneOfRow(indexPath)) {
        if (auto cell = zoneCell(*zone)) {
            return cell->cellHeight;
        }
    }
    return GenericSettingsController::heightForRow(table, indexPath);
}

std::optional<std::string> SettingsViewController::titleForFooter(ui::TableView& table,
                                                                  std::size_t section) {
    if (section == pushSection) {
        // Both footer texts are localization keys, and the choice depends on whether any
        // notification is allowed right now.
        return core::localized(notify::UserNotificationCenter::current().allowsAnyNotification()
                                   ? "criticalAlertFooter"
                                   : "Notifications are OFF, check your Settings");
    }
    if (section == informationSection) {
        // The information section's footer shows the version text.
        return versionText();
    }
    return TableViewController::titleForFooter(table, section);
}

// ---------------------------------------------------------------------------------------------
// Removal of zones

bool SettingsViewController::canEditRow(ui::TableView&, const ui::IndexPath& indexPath) {
    // Zone 1 can never be removed; zones 2 and up only while push is usable and the zone has a
    // place.
    const auto zone = zoneOfRow(indexPath);
    return zone && *zone >= 2 && pushUsable() && !isAlertZoneEmpty(*zone);
}

std::shared_ptr<ui::SwipeActionsConfiguration> SettingsViewController::trailingSwipeActions(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    // Rows that cannot be edited get no swipe actions at all.
    if (!canEditRow(table, indexPath)) {
        return nullptr;
    }
    // The action holds the controller weakly; if it is gone when the action fires, the swipe is
    // still completed, with false.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    auto action = std::make_shared<ui::ContextualAction>(
        ui::ContextualActionStyle::destructive, core::localized("remove filter"),
        [weak, indexPath](ui::ContextualAction&, ui::View*, std::function<void(bool)> done) {
            if (auto self = std::dynamic_pointer_cast<SettingsViewController>(weak.lock())) {
                self->removeFilterAction(indexPath, std::move(done));
            } else if (done) {
                done(false);
            }
        });
    auto configuration = std::make_shared<ui::SwipeActionsConfiguration>();
    configuration->actions.push_back(action);
    // A full swipe only reveals the remove action; it does not remove the zone.
    configuration->performsFirstActionWithFullSwipe = false;
    return configuration;
}

void SettingsViewController::clearZone(const ui::IndexPath& indexPath,
                                       std::function<void(bool)> completion) {
    // A row without a zone cell reports false at once, so the completion is never left unrun.
    const auto zone = zoneOfRow(indexPath);
    auto cell = zone ? zoneCell(*zone) : nullptr;
    if (!cell) {
        if (completion) {
            completion(false);
        }
        return;
    }
    // The defaults pointer and the key are captured now, so the callback does not need the
    // controller.
    auto settings = defaults;
    const std::string regionKey = lastRegionKey(*zone);
    // The cell's search runs with empty text and zeros. Its callback flag decides whether the
    // region memory goes and is passed on to the completion.
    cell->baseCitySearch(
        "",
        [settings, regionKey, completion = std::move(completion)](bool cleared) {
            // The region memory goes only with the zone, so a refused removal keeps both.
            if (cleared) {
                settings->remove(regionKey);
            }
            if (completion) {
                completion(cleared);
            }
        },
        0, 0);
}

void SettingsViewController::removeFilterAction(const ui::IndexPath& indexPath,
                                                std::function<void(bool)> completion) {
    // The reload and the swipe completion are moved to the main queue. The table reloads only on
    // success and only while the controller still exists, but the completion runs in either case.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    clearZone(indexPath, [weak, completion = std::move(completion)](bool cleared) {
        core::MainQueue::shared().async([weak, completion, cleared] {
            auto self = std::dynamic_pointer_cast<SettingsViewController>(weak.lock());
            if (self && cleared) {
                self->tableView()->reloadData();
            }
            if (completion) {
                completion(cleared);
            }
        });
    });
}

void SettingsViewController::removeZone(const ui::IndexPath& indexPath) {
    // The edit-mode path has no swipe to finish and does not reload the table itself.
    clearZone(indexPath, {});
}

void SettingsViewController::commitEditing(ui::TableView&, ui::TableViewCellEditingStyle style,
                                           const ui::IndexPath& indexPath) {
    const auto zone = zoneOfRow(indexPath);
    // Only deletes of zone 2 and up are acted on; the push and empty-zone checks of canEditRow are
    // not repeated here.
    if (style == ui::TableViewCellEditingStyle::deleteStyle && zone && *zone >= 2) {
        removeZone(indexPath);
    }
}

// ---------------------------------------------------------------------------------------------
// Selection

void SettingsViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) {
    // The row is deselected at once, with animation, so no selection stays behind.
    table.deselectRow(indexPath, true);
    if (auto zone = zoneOfRow(indexPath)) {
        if (pushUsable()) {
            // The zone cell goes as the segue's sender; while push is unusable a zone tap does
            // nothing.
            performSegue(kZoneSegue, std::any(zoneCell(*zone)));
        }
        return;
    }
    if (indexPath.section == advancedSection && indexPath.row == 0) {
        performSegue(kAdvancedSegue);
        return;
    }
    if (indexPath.section != informationSection) {
        return;
    }
    // About and support push web pages; every other information row goes to performInformationRow
    // with no source view.
    switch (indexPath.row) {
        case InformationRow::aboutRow:
            performSegue(kAboutSegue);
            break;
        case InformationRow::supportRow:
            performSegue(kSupportSegue);
            break;
        default:
            performInformationRow(indexPath.row, nullptr);
            break;
    }
}

// ---------------------------------------------------------------------------------------------

void registerSettingsScreens() {
    ui::provideScene(scenes::settingsTab, [] {
        // The tab is a navigation controller rooted in a new settings controller, so pushed pages
        // appear inside its bar.
        return ui::NavigationController::create(std::make_shared<SettingsViewController>());
    });
    // About and support each push a new WebViewController.
    for (const auto& page : {kAboutSegue, kSupportSegue}) {
        ui::provideSegue<SettingsViewController>(
            page, ui::SegueKind::show, [] { return std::make_shared<WebViewController>(); });
    }
    // The class name passed here is the same string that className() returns.
    registerZoneSegue("SettingsViewController");
    registerAdvancedSegue("SettingsViewController");
}

}  // namespace riri
