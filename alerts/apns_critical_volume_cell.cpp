/*
 * Builds the critical-alert volume row: a slider from 0 to 10 and a label with the percentage.
 * redraw shows the stored fraction (0.0 to 1.0) on a main-queue turn after the first setup and
 * after each settings refresh. While the user drags, volumeValueChanged rounds the slider to a
 * whole step, updates the texts and haptic tick at once, and restarts a delayed call of
 * kVolumeDebounce seconds. Only the step still there when that call fires reaches updateVolume.
 * updateVolume skips a volume equal to the last accepted one and otherwise asks zones to save it,
 * recording lastUpdate only when the save is accepted.
 */
#include "alerts/apns_critical_volume_cell.hpp"

#include <cmath>

#include "app/app_singleton.hpp"
#include "app/setting_values.hpp"
#include "model/constants.hpp"
#include "platform/core/string_table.hpp"
#include "platform/core/text_format.hpp"

namespace riri {

namespace core = platform::core;
namespace graphics = platform::graphics;
namespace ui = platform::ui;

namespace {

/// The step a stored 0 % (or no stored volume) is shown at: the backend plays it at 20 %.
constexpr float kLowestAudibleStep = 2.0f;
// The slider range: a step times 10 is the percentage, and a stored fraction times kSteps is the
// step.
constexpr float kSteps = 10.0f;

std::string volumeTitle(int percent) {
    return core::formatText(core::localized("Volume") + ": %d%%", {percent});
}

std::string percentText(int percent) {
    return core::formatText("%d%%", {percent});
}

}  // namespace

std::shared_ptr<APNSCriticalVolumeCell> APNSCriticalVolumeCell::make(ZoneOperations zones) {
    auto cell = std::make_shared<APNSCriticalVolumeCell>(std::move(zones));
    cell->awakeFromNib();
    return cell;
}

APNSCriticalVolumeCell::APNSCriticalVolumeCell(ZoneOperations zoneOperations)
    : nc(core::NotificationCenter::defaultCenter()),
      zones(std::move(zoneOperations)),
      defaults(zones.defaults()) {
    setFrame(graphics::Rect(0, 0, 390, 80));
    titleLabel = std::make_shared<ui::Label>(graphics::Rect(16, 8, 358, 22));
    volumeSlider = std::make_shared<ui::Slider>(graphics::Rect(16, 38, 358, 31));
    volumeSlider->setMinimumValue(0);
    volumeSlider->setMaximumValue(kSteps);
    contentView()->addSubview(titleLabel);
    contentView()->addSubview(volumeSlider);
}

APNSCriticalVolumeCell::~APNSCriticalVolumeCell() {
    // A pending send is cancelled, so no delayed call starts after the row has gone.
    pendingVolume_.cancel();
}

void APNSCriticalVolumeCell::layoutSubviews() {
    BaseCell::layoutSubviews();
    const double width = contentView()->bounds().width();
    titleLabel->setFrame(graphics::Rect(16, 8, width - 32, 22));
    volumeSlider->setFrame(graphics::Rect(16, 38, width - 32, 31));
}

void APNSCriticalVolumeCell::awakeFromNib() {
    BaseCell::awakeFromNib();
    titleLabel->setTextColor(graphics::Color::label());
    const auto tint = graphics::Color::named("controlsTint");
    volumeSlider->setTintColor(tint);
    volumeSlider->setMinimumTrackTintColor(tint);
    titleLabel->setAccessibilityLabel(core::localized("Critical Alerts volume"));
    titleLabel->setAccessibilityHint(
        core::localized("This setting is ONLY for \"Critical Alerts\""));
    volumeSlider->setAccessibilityLabel(core::localized("Volume"));
    feedbackGenerator.emplace();
    auto weak = std::weak_ptr<View>(weak_from_this());
    volumeSlider->addTarget(
        weak,
        [weak](ui::Control& sender) {
            if (auto cell = std::static_pointer_cast<APNSCriticalVolumeCell>(weak.lock())) {
                cell->volumeValueChanged(static_cast<ui::Slider&>(sender));
            }
        },
        ui::controlEventValueChanged);
    // The first draw goes through the same deferred path as every later refresh.
    refreshUI(core::Notification{SETTINGSREFRESH_NOTIFICATION, {}, {}});
    observations_.push_back(
        nc.addObserver(SETTINGSREFRESH_NOTIFICATION, [weak](const core::Notification& note) {
            if (auto cell = std::static_pointer_cast<APNSCriticalVolumeCell>(weak.lock())) {
                cell->refreshUI(note);
            }
        }));
}

void APNSCriticalVolumeCell::refreshUI(const core::Notification&) {
    auto weak = std::weak_ptr<View>(weak_from_this());
    core::MainQueue::shared().async([weak] {
        if (auto cell = std::static_pointer_cast<APNSCriticalVolumeCell>(weak.lock())) {
            cell->redraw();
        }
    });
}

void APNSCriticalVolumeCell::redraw() {
    const float stored = static_cast<float>(
        numberSetting(*defaults, "State.apns.criticalAlertVolume").value_or(0.0));
    // Example: a stored 0.5 gives step 5 and 50 %. A stored 0, a missing value or a non-finite
    // product gives step 2 and 20 %.
    float step = stored * kSteps;
    if (stored == 0.0f || step == 0.0f || !std::isfinite(step)) {
        step = kLowestAudibleStep;
    }
    // The percentage is truncated; a stored 0.33 gives step 3.3, which shows as 33 %.
    const int percent = static_cast<int>(step * 10.0f);
    titleLabel->setText(volumeTitle(percent));
    volumeSlider->setValue(step, false);
    volumeSlider->setAccessibilityValue(percentText(percent));
}

void APNSCriticalVolumeCell::volumeValueChanged(ui::Slider& sender) {
    // Example: a slider at 6.6 rounds to step 7, which shows as 70 % and is the value scheduled
    // for sending.
    const float step = std::round(sender.value());
    volumeLabelText(step);
    // Each move cancels the previous delayed send, so only the step the user rests on is sent.
    pendingVolume_.cancel();
    auto weak = std::weak_ptr<View>(weak_from_this());
    pendingVolume_ = core::MainQueue::shared().asyncAfter(kVolumeDebounce, [weak, step] {
        if (auto cell = std::static_pointer_cast<APNSCriticalVolumeCell>(weak.lock())) {
            cell->updateVolume(step);
        }
    });
}

void APNSCriticalVolumeCell::volumeLabelText(float step) {
    const int percent = static_cast<int>(step * 10.0f);
    titleLabel->setText(volumeTitle(percent));
    const std::string text = percentText(percent);
    volumeSlider->setAccessibilityValue(text);
    // A haptic tick plays only when the percentage text changes, so small moves within one step
    // don't repeat it. lastValue starts empty, so the first change always ticks.
    if (text != lastValue) {
        core::MainQueue::shared().async(
            [] { ui::SelectionFeedbackGenerator().selectionChanged(); });
        lastValue = text;
    }
}

void APNSCriticalVolumeCell::updateVolume(float step) {
    // Example: step 7 becomes 0.7. lastUpdate starts at -1, so the first send is never skipped.
    const float volume = std::round(step) / kSteps;
    if (volume == lastUpdate) {
        return;
    }
    // Without a device token the state only asks for authorization and reports false.
    auto weak = std::weak_ptr<View>(weak_from_this());
    // Only the backend save is asked for here; the stored volume is not written by this row.
    zones.saveCriticalAlertVolume(volume, [weak, volume](bool accepted) {
        if (!accepted) {
            return;
        }
        // lastUpdate is written on the main queue, where updateVolume reads it.
        core::MainQueue::shared().async([weak, volume] {
            if (auto cell = std::static_pointer_cast<APNSCriticalVolumeCell>(weak.lock())) {
                cell->lastUpdate = volume;
            }
        });
    });
}

}  // namespace riri
