#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/menu.hpp"
#include "platform/ui/menu_list_view.hpp"
#include "platform/ui/presentation_controller.hpp"
#include "platform/ui/view_controller.hpp"

namespace platform::ui {

/// A button's menu on show: its actions in a popover next to the button, on a phone as on a
/// tablet. Choosing an action closes the menu, then runs the action's handler; a touch
/// outside closes it and runs nothing.
class MenuController : public ViewController {
  public:
    explicit MenuController(Menu menu);

    /// Presents the menu of `source` from the controller whose view holds it. Whether it
    /// showed.
    static bool presentFrom(View& source, const Menu& menu);

    std::string className() const override { return "MenuController"; }
    const Menu& menu() const { return menu_; }
    std::shared_ptr<MenuListView> list();

    /// The user picks the action at `index` (of the flattened menu): false when disabled.
    bool choose(std::size_t index);

    void loadView() override;

  private:
    Menu menu_;
    std::shared_ptr<MenuListView> list_;
    std::shared_ptr<PresentationControllerDelegate> keepsPopover_;
};

/// Closes a presented menu or sheet, then does the work (at once when it is not presented).
void closeThenRun(ViewController& shown, const std::function<void()>& work);
/// As closeThenRun with the action's handler; false, closing nothing, when the action at
/// `index` is disabled or missing.
bool closeThenChoose(ViewController& shown, const std::vector<MenuAction>& actions,
                     std::size_t index);

/// The controller whose root view holds `view`, else none.
std::shared_ptr<ViewController> controllerHolding(const View& view);

}  // namespace platform::ui
