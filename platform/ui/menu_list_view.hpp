#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/button.hpp"
#include "platform/ui/menu.hpp"

namespace platform::ui {

/// A menu's actions as rows, one under the other: a checkmark for an action that is on, the
/// title, the image at the right, a line between rows. Each row is a clear button over the
/// whole row, so a touch reaches it as it reaches any control; its accessibility label is the
/// action's title.
class MenuListView : public View {
  public:
    static constexpr double kRowHeight = 44;
    static constexpr double kWidth = 250;

    using Choice = std::function<void(std::size_t index)>;

    /// The actions of the menu in order, those of its submenus after them.
    static std::vector<MenuAction> flatten(const Menu& menu);

    MenuListView(std::vector<MenuAction> actions, Choice choose);

    const std::vector<MenuAction>& actions() const { return actions_; }
    const std::vector<std::shared_ptr<Button>>& rowButtons() const { return buttons_; }
    /// Wide enough for every title, within the menu's bounds.
    graphics::Size preferredSize() const;

    void layoutSubviews() override;

  private:
    std::vector<MenuAction> actions_;
    std::vector<std::shared_ptr<View>> rows_;
    std::vector<std::shared_ptr<Button>> buttons_;
};

}  // namespace platform::ui
