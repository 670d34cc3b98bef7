/*
 * Builds the settings row that shows the chosen alert tone's display name and greys it out when
 * push alerts can't be used. make constructs the row and then runs awakeFromNib, which draws once
 * from the stored push switch and subscribes to the push-switch, app-active and settings-refresh
 * notifications. Every trigger goes through refresh, which defers redraw to a later main-queue
 * turn through a weak pointer, so a row released before then is skipped. redraw takes the push
 * state from the notification's flag or the stored switch and combines it with the system's
 * notification permission.
 */
#include "alerts/apns_alert_tones_cell.hpp"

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

std::shared_ptr<APNSAlertTonesCell> APNSAlertTonesCell::make(
    std::shared_ptr<core::UserDefaults> defaults) {
    auto cell = std::make_shared<APNSAlertTonesCell>(std::move(defaults));
    // The observers capture weak_from_this, which only works once a shared_ptr owns the row, so
    // this wiring runs here after construction and not inside the constructor.
    cell->awakeFromNib();
    return cell;
}

APNSAlertTonesCell::APNSAlertTonesCell(std::shared_ptr<core::UserDefaults> settings)
    : nc(core::NotificationCenter::defaultCenter()), defaults(std::move(settings)) {
    setFrame(graphics::Rect(0, 0, 390, 44));
    titleLabel = std::make_shared<ui::Label>();
    detailLabel = std::make_shared<ui::Label>();
    detailLabel->setTextAlignment(graphics::TextAlignment::right);
    contentView()->addSubview(titleLabel);
    contentView()->addSubview(detailLabel);
    setAccessoryType(ui::TableViewCellAccessoryType::disclosureIndicator);
    // Lays the labels out once against the initial frame so they have frames before the first real
    // layout pass.
    layoutSubviews();
}

void APNSAlertTonesCell::layoutSubviews() {
    BaseCell::layoutSubviews();
    const double width = contentView()->bounds().width();
    // The labels split the content width in halves; with a 390-point content width the title gets
    // (16, 11, 179, 22) and the detail (195, 11, 187, 22).
    titleLabel->setFrame(graphics::Rect(16, 11, width * 0.5 - 16, 22));
    detailLabel->setFrame(graphics::Rect(width * 0.5, 11, width * 0.5 - 8, 22));
}

void APNSAlertTonesCell::awakeFromNib() {
    BaseCell::awakeFromNib();
    // The first draw is named as the push-switch notification and carries the stored switch as its
    // flag, so redraw takes the flag branch and ends up with the stored value.
    refresh(core::Notification{
        APNSONOFF_NOTIFICATION, !flagSetting(*defaults, "Settings.apns.disabled"), {}});
    auto weak = std::weak_ptr<View>(weak_from_this());
    for (const char* name : {APNSONOFF_NOTIFICATION, core::kApplicationDidBecomeActiveNotification,
                             SETTINGSREFRESH_NOTIFICATION}) {
        // The tokens are kept in observations_ for as long as the row lives.
        observations_.push_back(nc.addObserver(name, [weak](const core::Notification& note) {
            if (auto cell = std::static_pointer_cast<APNSAlertTonesCell>(weak.lock())) {
                cell->refreshUI(note);
            }
        }));
    }
}

// Observers call this, and it only forwards to refresh.
void APNSAlertTonesCell::refreshUI(const core::Notification& notification) {
    refresh(notification);
}

void APNSAlertTonesCell::refresh(const core::Notification& notification) {
    auto weak = std::weak_ptr<View>(weak_from_this());
    // The notification is copied into the closure because the caller's reference does not outlive
    // this call.
    core::MainQueue::shared().async([weak, notification] {
        if (auto cell = std::static_pointer_cast<APNSAlertTonesCell>(weak.lock())) {
            cell->redraw(notification);
        }
    });
}

void APNSAlertTonesCell::redraw(const core::Notification& notification) {
    const bool storedOn = !flagSetting(*defaults, "Settings.apns.disabled");
    // Back in the application the stored switch counts, whatever the notification carries.
    const bool pushOn = notification.name == core::kApplicationDidBecomeActiveNotification
                            ? storedOn
                            : notification.objectAsFlag().value_or(storedOn);
    // A fixed fallback tone key is used when no tone is stored.
    const std::string tone = textSetting(*defaults, "State.apns.alertTone").value_or("w-e_style");
    titleLabel->setText(core::localized("Alert Tones"));
    // A tone key that has no display name leaves the detail empty.
    detailLabel->setText(alertToneName(tone).value_or(std::string()));
    // The row looks usable only when push is on and the system allows some notification.
    const bool usable =
        pushOn && platform::notify::UserNotificationCenter::current().allowsAnyNotification();
    for (auto* label : {titleLabel.get(), detailLabel.get()}) {
        if (usable) {
            label->setTextColor(graphics::Color::label());
        } else {
            setNamedColor(*label, "labelDisabled");
        }
    }
}

}  // namespace riri
