#pragma once

namespace platform::ui {
class TabBarController;
}

namespace riri {

/// The navigation bars' look for the whole application, set at launch before any bar
/// exists: the bar colour "navBarTint" and the item colour "navTint".
void applyNavigationBarAppearance();

/// On a phone from OS 15, the root tab bar keeps an opaque background also when the content
/// scrolls under it.
void applyTabBarAppearance(platform::ui::TabBarController& tabs);

}  // namespace riri
