#include "alerts/settings_view_controller.hpp"

#include "alerts/apns_cell.hpp"
#include "alerts/apns_city_search_vc.hpp"
#include "alerts/apns_territory_search_vc.hpp"
#include "alerts/apns_zone_cells.hpp"
#include "alerts/base_cell.hpp"
#include "alerts/settings_configuration.hpp"
#include "alerts/settings_looks.hpp"
#include "alerts/zone_region_memory.hpp"
#include "app/app_singleton.hpp"
#include "app/main_storyboard.hpp"
#include "app/setting_values.hpp"
#include "app/web_view_controller.hpp"
#include "app/zone_keys.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/core/string_table.hpp"
#include "platform/core/text_format.hpp"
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

enum Section : std::size_t { pushSection = 0, advancedSection = 1, informationSection = 2 };
enum InformationRow : std::size_t { about, support, review, share, socialPage, otherApp };

constexpr const char* kAdvancedScene = "AdvancedSettingsVC";

bool notificationsAllowed() {
    return notify::UserNotificationCenter::current().authorizationStatus() ==
           notify::AuthorizationStatus::authorized;
}

/// A static row with a title label.
std::shared_ptr<BaseCell> titledRow(const std::string& title, bool disclosure = true) {
    auto cell = std::make_shared<BaseCell>();
    auto label = std::make_shared<ui::Label>(graphics::Rect(16, 11, 300, 22));
    label->setText(title);
    setNamedColor(*label, "darkLabel");
    cell->contentView()->addSubview(label);
    cell->customCellTitle = label;
    if (disclosure) {
        cell->setAccessoryType(ui::TableViewCellAccessoryType::disclosureIndicator);
    }
    cell->awakeFromNib();
    return cell;
}

}  // namespace

SettingsViewController::SettingsViewController() : app(ui::Application::shared()) {
    setTitle(core::localized("Settings"));
}

std::optional<std::int64_t> SettingsViewController::zoneOfRow(const ui::IndexPath& indexPath) {
    if (indexPath.section != pushSection || indexPath.row == 0 || indexPath.row > 4) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(indexPath.row);
}

std::shared_ptr<APNSZoneCell> SettingsViewController::zoneCell(std::int64_t zone) const {
    return std::dynamic_pointer_cast<APNSZoneCell>(
        staticCell(ui::IndexPath{pushSection, static_cast<std::size_t>(zone)}));
}

bool SettingsViewController::pushUsable() const {
    return !flagSetting(*defaults, "Settings.apns.disabled") && notificationsAllowed();
}

void SettingsViewController::viewDidLoad() {
    std::vector<std::shared_ptr<ui::TableViewCell>> push{APNSCell::make()};
    for (std::int64_t zone = kFirstZone; zone <= kLastZone; ++zone) {
        push.push_back(makeZoneCell(zone));
    }
    std::vector<std::shared_ptr<ui::TableViewCell>> information{
        titledRow(core::localized("About & Legal")),
        titledRow(core::localized("Support & FAQ")),
        titledRow(core::localized("Write a review"), false),
        titledRow(core::localized("Tell a friend"), false),
        titledRow(core::localized("Follow us"), false),
        titledRow(core::localized("Our other app"), false)};
    setStaticSections(
        {{std::nullopt, std::nullopt, std::move(push)},
         {std::nullopt, std::nullopt, {titledRow(core::localized("Advanced Settings"))}},
         {std::nullopt, std::nullopt, std::move(information)}});

    GenericSettingsController::viewDidLoad();

    const std::string language =
        core::PlatformSettings::current().preferredLanguages.empty()
            ? std::string()
            : core::PlatformSettings::current().preferredLanguages.front().substr(0, 2);
    title_localized = std::make_shared<ui::ImageView>(graphics::Rect(0, 0, 160, 28));
    title_localized->setImage(graphics::Image::named("riridodori-title-ios11"));
    for (const char* localizedTitle : {"fr", "el", "zh"}) {
        if (language == localizedTitle) {
            title_localized->setImage(graphics::Image::named(std::string("riridodori-title-") +
                                                             localizedTitle + "-ios11"));
        }
    }
    navigationItem().titleView = title_localized;
    ui::NavigationBarAppearance appearance;
    appearance.backgroundColor = graphics::Color::named("navBarTint");
    appearance.titleTextAttributes.foregroundColor = graphics::Color::named("navTint");
    navigationItem().standardAppearance = appearance;
    navigationItem().scrollEdgeAppearance = appearance;
}

void SettingsViewController::viewWillAppear(bool animated) {
    GenericSettingsController::viewWillAppear(animated);
    tableView()->setNeedsLayout();
}

// ---------------------------------------------------------------------------------------------
// Rows

std::size_t SettingsViewController::numberOfRows(ui::TableView& table, std::size_t section) {
    if (section != pushSection) {
        return TableViewController::numberOfRows(table, section);
    }
    std::size_t rows = 2;  // the push switch and zone 1
    for (std::int64_t zone = kFirstZone; zone < kLastZone && !isAlertZoneEmpty(zone); ++zone) {
        ++rows;
    }
    return rows;
}

std::shared_ptr<ui::TableViewCell> SettingsViewController::cellForRow(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = TableViewController::cellForRow(table, indexPath);
    if (!cell) {
        return cell;
    }
    using Style = ui::TableViewCellSelectionStyle;
    if (indexPath.section == advancedSection || indexPath.section == informationSection) {
        cell->setSelectionStyle(Style::gray);
        auto base = std::dynamic_pointer_cast<BaseCell>(cell);
        auto title = base ? base->customCellTitle.lock() : nullptr;
        if (title && indexPath.section == advancedSection && indexPath.row == 0) {
            title->setText(core::localized("Advanced Settings"));
        } else if (title && indexPath.section == informationSection &&
                   indexPath.row == InformationRow::support) {
            title->setText(core::localized("Support & FAQ"));
        }
    } else if (zoneOfRow(indexPath)) {
        cell->setSelectionStyle(pushUsable() ? Style::gray : Style::none);
    } else {
        cell->setSelectionStyle(Style::none);
    }
    return cell;
}

std::optional<double> SettingsViewController::heightForRow(ui::TableView& table,
                                                           const ui::IndexPath& indexPath) {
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
        return core::localized(notificationsAllowed()
                                   ? "criticalAlertFooter"
                                   : "Notifications are OFF, check your Settings");
    }
    if (section == informationSection) {
        return core::formatText("%@ (%@)",
                                {core::localized("Riridodori"), AppSingleton::shared().kVersion});
    }
    return TableViewController::titleForFooter(table, section);
}

// ---------------------------------------------------------------------------------------------
// Removal of zones

bool SettingsViewController::canEditRow(ui::TableView&, const ui::IndexPath& indexPath) {
    const auto zone = zoneOfRow(indexPath);
    return zone && *zone >= 2 && pushUsable() && !isAlertZoneEmpty(*zone);
}

std::shared_ptr<ui::SwipeActionsConfiguration> SettingsViewController::trailingSwipeActions(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    if (!canEditRow(table, indexPath)) {
        return nullptr;
    }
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
    configuration->performsFirstActionWithFullSwipe = false;
    return configuration;
}

void SettingsViewController::clearZone(const ui::IndexPath& indexPath,
                                       std::function<void(bool)> completion) {
    const auto zone = zoneOfRow(indexPath);
    auto cell = zone ? zoneCell(*zone) : nullptr;
    if (!cell) {
        if (completion) {
            completion(false);
        }
        return;
    }
    auto settings = defaults;
    const std::string regionKey = lastRegionKey(*zone);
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
    clearZone(indexPath, {});
}

void SettingsViewController::commitEditing(ui::TableView&, ui::TableViewCellEditingStyle style,
                                           const ui::IndexPath& indexPath) {
    const auto zone = zoneOfRow(indexPath);
    if (style == ui::TableViewCellEditingStyle::deleteStyle && zone && *zone >= 2) {
        removeZone(indexPath);
    }
}

// ---------------------------------------------------------------------------------------------
// Selection

void SettingsViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRow(indexPath, true);
    if (auto zone = zoneOfRow(indexPath)) {
        if (pushUsable()) {
            performSegue("zoneSegue", std::any(zoneCell(*zone)));
        }
        return;
    }
    if (indexPath.section == advancedSection && indexPath.row == 0) {
        performSegue("advancedSegue");
        return;
    }
    if (indexPath.section != informationSection) {
        return;
    }
    switch (indexPath.row) {
        case InformationRow::about:
            performSegue("aboutSegue");
            break;
        case InformationRow::support:
            performSegue("supportSegue");
            break;
        case InformationRow::review:
            app.openURL("itms-apps://itunes.apple.com/app/id" +
                        settings_configuration::appStoreIdentifier() + "?action=write-review");
            break;
        case InformationRow::share:
            shareApp(nullptr);
            break;
        case InformationRow::socialPage: {
            const std::string appLink =
                "fb://profile/" + settings_configuration::facebookPageIdentifier();
            app.openURL(app.canOpenURL(appLink) ? appLink
                                                : settings_configuration::facebookPageAddress());
            break;
        }
        case InformationRow::otherApp:
            showAppStorePage(settings_configuration::otherAppStoreIdentifier());
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------------------------------------

void registerSettingsScreens() {
    ui::Storyboard::registerScene(kMainStoryboard, SettingsViewController::kTabScene, [] {
        auto settings = std::make_shared<SettingsViewController>();
        return std::static_pointer_cast<ui::ViewController>(
            ui::NavigationController::create(settings));
    });
    for (const char* page : {"aboutSegue", "supportSegue"}) {
        ui::Storyboard::registerSegue<SettingsViewController>(
            page, ui::SegueKind::show, [] { return std::make_shared<WebViewController>(); });
    }
    ui::Storyboard::registerSegue<SettingsViewController>("zoneSegue", ui::SegueKind::show, [] {
        auto picker = std::make_shared<ApnsCitySearchVC>();
        picker->awakeFromNib();
        return picker;
    });
    ui::Storyboard::registerSegue<ApnsCitySearchVC>(
        ApnsCitySearchVC::kRegionSelectorSegue, ui::SegueKind::show,
        [] { return std::make_shared<ApnsTerritorySearchVC>(); });
    ui::Storyboard::registerSegue<SettingsViewController>(
        "advancedSegue", ui::SegueKind::show, []() -> std::shared_ptr<ui::ViewController> {
            if (ui::Storyboard::hasScene(kMainStoryboard, kAdvancedScene)) {
                return ui::Storyboard::instantiate(kMainStoryboard, kAdvancedScene);
            }
            return std::make_shared<PlaceholderController>(core::localized("Advanced Settings"));
        });
}

}  // namespace riri
