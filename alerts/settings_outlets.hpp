#pragma once

#include <memory>

#include "platform/core/notification_center.hpp"
#include "platform/core/user_defaults.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/segmented_control.hpp"
#include "platform/ui/switch.hpp"
#include "platform/ui/view.hpp"

namespace riri {

/// What the settings tables hold alike: the holder of the voice-shortcut button, the
/// minor-events switch and the preferred-units control with their labels, the application's
/// defaults they write and the notification centre they listen to.
struct SettingsOutlets {
    SettingsOutlets();

    std::shared_ptr<platform::ui::View> siriButtonView;
    std::shared_ptr<platform::ui::Label> minorEventsLabel1;
    std::shared_ptr<platform::ui::Label> minorEventsLabel2;
    std::shared_ptr<platform::ui::Label> prefUnitsLabel;
    std::shared_ptr<platform::ui::Switch> minorEventsSwitch;
    std::shared_ptr<platform::ui::SegmentedControl> preferredUnits;
    std::shared_ptr<platform::core::UserDefaults> defaults;
    platform::core::NotificationCenter& nc;
};

}  // namespace riri
