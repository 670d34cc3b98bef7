/*
 * Builds the master push-notification switch row. make constructs the row, then awakeFromNib wires
 * the switch's value-changed action to switched, draws once and subscribes to the app-active and
 * settings-refresh notifications. Every redraw goes through refreshUI, which defers
 * applyPermissionState to a later main-queue turn. That method reads the system authorization
 * status and picks showEnabled or showDisabled, and both of them set the switch from the stored
 * "Settings.apns.disabled" flag. A user flip posts APNSONOFF_NOTIFICATION with the new state and
 * then asks zones to enable or disable push; the stored flag is not written on that path.
 */
#include "alerts/apns_cell.hpp"

#include "alerts/settings_looks.hpp"
#include "app/setting_values.hpp"
#include "model/constants.hpp"
#include "platform/core/app_notifications.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/string_table.hpp"
#include "platform/notify/user_notification_center.hpp"

namespace riri {

namespace core = platform::core;
namespace graphics = platform::graphics;
namespace ui = platform::ui;
namespace notify = platform::notify;

std::shared_ptr<APNSCell> APNSCell::make(ZoneOperations zones) {
    auto cell = std::make_shared<APNSCell>(std::move(zones));
    cell->awakeFromNib();
    return cell;
}

// defaults is read from the zones member that was just moved in. This works only because zones is
// declared before defaults in the class; if those members were reordered, defaults() would run on
// a zones member not yet constructed.
APNSCell::APNSCell(ZoneOperations zoneOperations)
    : zones(std::move(zoneOperations)),
      defaults(zones.defaults()),
      nc(core::NotificationCenter::defaultCenter()) {
    setFrame(graphics::Rect(0, 0, 390, 44));
    apnsImage = std::make_shared<ui::ImageView>(graphics::Rect(16, 12, 20, 20));
    apnsImage->setImage(graphics::Image::named("apns"));
    titleLabel = std::make_shared<ui::Label>(graphics::Rect(46, 11, 250, 22));
    onOffSwitch = std::make_shared<ui::Switch>();
    contentView()->addSubview(apnsImage);
    contentView()->addSubview(titleLabel);
    contentView()->addSubview(onOffSwitch);
}

void APNSCell::layoutSubviews() {
    BaseCell::layoutSubviews();
    const double width = contentView()->bounds().width();
    // The title width leaves 130 points on the right for the switch.
    titleLabel->setFrame(graphics::Rect(46, 11, width - 130, 22));
    // The switch is right-aligned 16 points from the content edge at its fixed size, and 6.5
    // points down so it is centred in the 44-point row.
    onOffSwitch->setFrame(graphics::Rect(width - 16 - ui::Switch::kSize.width, 6.5,
                                         ui::Switch::kSize.width, ui::Switch::kSize.height));
}

void APNSCell::awakeFromNib() {
    onOffSwitch->setOnTintColor(graphics::Color::named("controlsTint"));
    const std::string title = core::localized("Push Notifications");
    titleLabel->setText(title);
    auto weak = std::weak_ptr<View>(weak_from_this());
    // The action captures a weak pointer, so the switch holds no owning reference back to its row.
    onOffSwitch->addTarget(
        weak,
        [weak](ui::Control& sender) {
            if (auto cell = std::static_pointer_cast<APNSCell>(weak.lock())) {
                cell->switched(static_cast<ui::Switch&>(sender));
            }
        },
        ui::controlEventValueChanged);
    // The argument is ignored; this only schedules the permission-based draw.
    refreshUI(std::nullopt);
    for (const char* name :
         {core::kApplicationDidBecomeActiveNotification, SETTINGSREFRESH_NOTIFICATION}) {
        observations_.push_back(nc.addObserver(name, [weak](const core::Notification& note) {
            if (auto cell = std::static_pointer_cast<APNSCell>(weak.lock())) {
                cell->refreshUI(note);
            }
        }));
    }
    setAccessibilityLabel(title);
    // The base setup runs last here, after the switch, title and observers are wired.
    BaseCell::awakeFromNib();
}

void APNSCell::refreshUI(const std::optional<core::Notification>&) {
    auto weak = std::weak_ptr<View>(weak_from_this());
    core::MainQueue::shared().async([weak] {
        if (auto cell = std::static_pointer_cast<APNSCell>(weak.lock())) {
            cell->applyPermissionState();
        }
    });
}

void APNSCell::applyPermissionState() {
    const auto status = notify::UserNotificationCenter::current().authorizationStatus();
    if (status == notify::AuthorizationStatus::authorized) {
        showEnabled();
        return;
    }
    // A denial is written into the stored flag, so the switch then shows off and stays off. Any
    // other status that is not authorized leaves the stored flag as it is.
    if (status == notify::AuthorizationStatus::denied) {
        defaults->set("Settings.apns.disabled", true);
    }
    showDisabled();
}

void APNSCell::showDisabled() {
    onOffSwitch->setEnabled(false);
    // The disabled switch still shows the stored state, so the user sees what would apply once
    // permission is granted.
    onOffSwitch->setOn(!flagSetting(*defaults, "Settings.apns.disabled"));
    setNamedColor(*titleLabel, "labelDisabled");
    apnsImage->setTintColor(graphics::Color::named("labelDisabled"));
}

void APNSCell::showEnabled() {
    onOffSwitch->setEnabled(true);
    onOffSwitch->setOn(!flagSetting(*defaults, "Settings.apns.disabled"));
    titleLabel->setTextColor(graphics::Color::label());
    apnsImage->setTintColor(graphics::Color::label());
}

void APNSCell::switched(ui::Switch& sender) {
    const bool on = sender.isOn();
    // The flip is posted before the backend call so that other rows, such as the tone row, change
    // their look right away.
    nc.post(APNSONOFF_NOTIFICATION, on);
    if (on) {
        zones.enablePushNotifications();
    } else {
        zones.disablePushNotifications();
    }
}

}  // namespace riri
