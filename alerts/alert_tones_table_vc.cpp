/*
 * Builds the alert-tone picker as two static sections: one row per tone in toneOrder, each keyed
 * by its reuse identifier, then one critical-volume row built around the shared zones object.
 * cellForRow checks the row whose identifier equals the stored "State.apns.alertTone" each time
 * the table reloads, and the settings-refresh notification triggers reloadTable, which defers
 * reloadData to the main queue. Selecting a tone hands it to zones.saveAlertTone and, unless it is
 * "silent", plays its bundled sound through the shared audio session; the destructor stops the
 * player and deactivates that session.
 */
#include "alerts/alert_tones_table_vc.hpp"

#include "alerts/apns_critical_volume_cell.hpp"
#include "alerts/base_cell.hpp"
#include "alerts/settings_page_looks.hpp"
#include "app/main_storyboard.hpp"
#include "app/setting_values.hpp"
#include "model/constants.hpp"
#include "platform/components/audio_session.hpp"
#include "platform/core/bundle.hpp"
#include "platform/core/log.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/string_table.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/navigation_bar.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/storyboard.hpp"

namespace riri {

namespace components = platform::components;
namespace core = platform::core;
namespace graphics = platform::graphics;
namespace ui = platform::ui;

namespace {

// Checked when no tone is stored, and its row is always titled "Default".
constexpr const char* kDefaultTone = "w-e_style";
// Index of the tone rows in the sections viewDidLoad sets; the volume row is the next section.
constexpr std::size_t kToneSection = 0;

/// A tone's row: its reuse identifier is the tone.
std::shared_ptr<ui::TableViewCell> toneRow(const std::string& tone) {
    // The tone is the reuse identifier, which cellForRow and selectTone read back; a tone without
    // a display name shows its key.
    auto cell = std::make_shared<BaseCell>(ui::TableViewCellStyle{}, tone);
    cell->awakeFromNib();
    cell->textLabel()->setText(alertToneName(tone).value_or(tone));
    cell->setAccessibilityLabel(alertToneName(tone).value_or(tone));
    return cell;
}

}  // namespace

const std::vector<std::string>& AlertTonesTableVC::toneOrder() {
    // Built once on first use; the first entry is the default tone, so it heads the list.
    static const std::vector<std::string> order{kDefaultTone,       "sci-fi_alarm2",
                                                "fire_house_alarm", "fire_station_alert",
                                                "dingaling",        "silent"};
    return order;
}

AlertTonesTableVC::AlertTonesTableVC() = default;

// Stops a preview still playing and ends the audio session; the result of setActive is discarded.
AlertTonesTableVC::~AlertTonesTableVC() {
    if (player) {
        player->stop();
    }
    (void)components::AudioSession::shared().setActive(false);
}

void AlertTonesTableVC::viewDidLoad() {
    std::vector<std::shared_ptr<ui::TableViewCell>> tones;
    for (const auto& tone : toneOrder()) {
        tones.push_back(toneRow(tone));
    }
    // Tones first, at kToneSection, then the volume cell sharing this screen's zones.
    setStaticSections({{std::nullopt, std::nullopt, std::move(tones)},
                       {std::nullopt, std::nullopt, {APNSCriticalVolumeCell::make(zones)}}});
    TableViewController::viewDidLoad();

    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    observations_.push_back(core::NotificationCenter::defaultCenter().addObserver(
        SETTINGSREFRESH_NOTIFICATION, [weak](const core::Notification&) {
            if (auto self = std::dynamic_pointer_cast<AlertTonesTableVC>(weak.lock())) {
                self->reloadTable();
            }
        }));

    styleSettingsPage(*this, core::localized("Alert Tones"));
}

void AlertTonesTableVC::viewWillAppear(bool animated) {
    TableViewController::viewWillAppear(animated);
    // Only on tablets is the navigation bar shown again, animated.
    if (ui::Application::shared().userInterfaceIdiom() == core::DeviceIdiom::tablet) {
        if (auto navigation = navigationController()) {
            navigation->setNavigationBarHidden(false, true);
        }
    }
}

void AlertTonesTableVC::reloadTable() {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    core::MainQueue::shared().async([weak] {
        if (auto self = std::dynamic_pointer_cast<AlertTonesTableVC>(weak.lock())) {
            if (auto table = self->tableView()) {
                table->reloadData();
            }
        }
    });
}

std::shared_ptr<ui::TableViewCell> AlertTonesTableVC::cellForRow(ui::TableView& table,
                                                                 const ui::IndexPath& indexPath) {
    auto cell = TableViewController::cellForRow(table, indexPath);
    if (!cell) {
        return cell;
    }
    const auto& identifier = cell->reuseIdentifier();
    if (indexPath.section == kToneSection) {
        // An absent setting falls back to kDefaultTone, so with nothing stored the "w-e_style" row
        // gets the check.
        const std::string stored =
            textSetting(*zones.defaults(), "State.apns.alertTone")
                .value_or(kDefaultTone);
        // A cell without a reuse identifier is never checked.
        const bool chosen = identifier && *identifier == stored;
        cell->setAccessoryType(chosen ? ui::TableViewCellAccessoryType::checkmark
                                      : ui::TableViewCellAccessoryType::none);
    }
    // Tested outside the section check, so any row with the default tone's identifier is
    // relabeled.
    if (identifier && *identifier == kDefaultTone) {
        cell->textLabel()->setText(core::localized("Default"));
    }
    return cell;
}

void AlertTonesTableVC::didSelectRow(ui::TableView&, const ui::IndexPath& indexPath) {
    selectTone(indexPath);
}

void AlertTonesTableVC::selectTone(const ui::IndexPath& indexPath) {
    // Taps in the volume section are ignored.
    if (indexPath.section != kToneSection) {
        return;
    }
    auto cell = staticCell(indexPath);
    if (!cell || !cell->reuseIdentifier()) {
        return;
    }
    const std::string tone = *cell->reuseIdentifier();
    // The check does not move here; it follows the stored value the next time the table reloads.
    zones.saveAlertTone(tone);
    if (auto table = tableView()) {
        table->deselectRow(indexPath, true);
    }
    // "silent" is saved but has no preview.
    if (tone != "silent") {
        playPreview(tone);
    }
}

std::optional<std::string> AlertTonesTableVC::titleForHeader(ui::TableView&, std::size_t section) {
    return core::localized(section == kToneSection ? "Alert Tones" : "Critical Alerts volume");
}

std::optional<std::string> AlertTonesTableVC::titleForFooter(ui::TableView&, std::size_t section) {
    if (section == kToneSection) {
        // Only the volume section has a footer.
        return std::nullopt;
    }
    return core::localized("This setting is ONLY for \"Critical Alerts\"");
}

std::optional<double> AlertTonesTableVC::heightForRow(ui::TableView& table,
                                                      const ui::IndexPath& indexPath) {
    if (indexPath.section == kToneSection) {
        return TableViewController::heightForRow(table, indexPath);
    }
    // The volume cell's label (8 + 22) and slider (8 + 31) with room under it.
    constexpr double kVolumeRowHeight = 80;
    return kVolumeRowHeight;
}

void AlertTonesTableVC::playPreview(const std::string& tone) {
    // A tone with no .caf file in "sounds" is saved without a preview.
    const auto path = core::Bundle::main().pathForResource(tone, "caf", "sounds");
    if (!path) {
        return;
    }
    auto& session = components::AudioSession::shared();
    // Each failing step is logged and ends the preview; the session may stay active after a later
    // step fails.
    if (auto error = session.setCategory(components::AudioSession::kCategoryPlayback)) {
        core::logWarning("alert tones", error->localizedDescription);
        return;
    }
    if (auto error = session.setActive(true)) {
        core::logWarning("alert tones", error->localizedDescription);
        return;
    }
    std::optional<core::Error> error;
    auto preview = components::AudioPlayer::create(*path, error);
    if (!preview) {
        core::logWarning("alert tones", error ? error->localizedDescription : *path);
        return;
    }
    // Replacing the player cuts a preview still playing off.
    player = std::move(preview);
    // The new player is kept in player, so it keeps playing after this method returns.
    player->prepareToPlay();
    player->play();
}

void registerAlertTonesScreen() {
    ui::provideScene(AlertTonesTableVC::kScene,
                     [] { return std::make_shared<AlertTonesTableVC>(); });
}

}  // namespace riri
