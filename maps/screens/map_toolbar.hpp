#pragma once

#include <any>
#include <memory>

#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/segmented_control.hpp"
#include "platform/ui/toolbar.hpp"
#include "platform/ui/view.hpp"

// The toolbar the map screens put over their map: its bar, its items and the look of the
// magnitude control they keep in it.
namespace riri {

/// A toolbar across `root` at `top`, following its width.
std::shared_ptr<platform::ui::Toolbar> addMapToolbar(
    platform::ui::View& root, double top, double height = platform::ui::Toolbar::kHeight);

/// An item showing the named artwork, or `title` when the artwork is missing.
std::shared_ptr<platform::ui::BarButtonItem> mapToolbarItem(
    const char* imageName, const char* title, platform::ui::BarButtonItem::Action action);

/// An item that calls `member` of the screen, while it lives, with the item as sender.
template <class Screen>
std::shared_ptr<platform::ui::BarButtonItem> mapToolbarItem(
    std::weak_ptr<Screen> screen, const char* imageName, const char* title,
    void (Screen::*member)(const std::any&)) {
    return mapToolbarItem(imageName, title, [screen, member](platform::ui::BarButtonItem& item) {
        if (auto shown = screen.lock()) {
            ((*shown).*member)(std::any(&item));
        }
    });
}

/// The magnitude control's look on a map toolbar: themed titles, tints, 0.9 scale, and the
/// "filter by magnitude" hint on each segment.
void styleMagnitudeControl(platform::ui::SegmentedControl& control);

/// Sends the control's value changes to the screen's `filterValueChanged`, while it lives.
template <class Screen>
void sendMagnitudeChanges(platform::ui::SegmentedControl& control, std::weak_ptr<Screen> screen) {
    control.addTarget(
        screen,
        [screen](platform::ui::Control& sender) {
            auto shown = screen.lock();
            auto* segmented = dynamic_cast<platform::ui::SegmentedControl*>(&sender);
            if (shown && segmented != nullptr) {
                shown->filterValueChanged(*segmented);
            }
        },
        platform::ui::controlEventValueChanged);
}

}  // namespace riri
