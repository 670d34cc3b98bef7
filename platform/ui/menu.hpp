#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/image.hpp"

namespace platform::ui {

enum class MenuElementState { off, on, mixed };

/// One choice of a menu.
struct MenuAction {
    std::string title;
    std::optional<graphics::Image> image;
    MenuElementState state = MenuElementState::off;
    bool destructive = false;
    bool disabled = false;
    std::function<void(const MenuAction&)> handler;
};

/// A menu of actions (a button's primary-action menu); `displayInline` shows the actions
/// in the parent menu rather than as a submenu.
struct Menu {
    std::string title;
    bool displayInline = false;
    std::vector<MenuAction> actions;
    std::vector<Menu> submenus;

    /// Acts as the user choosing the action at `index`: runs its handler unless disabled.
    /// Returns whether it ran.
    bool choose(std::size_t index) const {
        if (index >= actions.size() || actions[index].disabled || !actions[index].handler) {
            return false;
        }
        const MenuAction action = actions[index];
        action.handler(action);
        return true;
    }
};

}  // namespace platform::ui
