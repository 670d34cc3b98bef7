#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/view_controller.hpp"

namespace platform::components {

/// The open-in menu on screen: the file's name, a row per way of opening it (here the
/// desktop's opener, "Open") and Cancel. A row closes the menu, then runs its choice; Cancel,
/// a touch outside and Escape close it and are heard once as a dismissal. On the tablet it is
/// a popover at its anchor, on the phone a sheet, as the share sheet is.
class OpenInMenuController : public ui::ViewController {
  public:
    OpenInMenuController(std::string fileName, std::function<void()> open,
                         std::function<void()> dismissed);

    std::string className() const override { return "OpenInMenuController"; }

    /// Closes the menu without telling anyone (the offer already knows).
    void close(bool animated);

    void loadView() override;
    void layoutContainedViews() override;
    bool dismissAsUser() override;
    void viewDidDisappear(bool animated) override;

  private:
    void finish(const std::function<void()>& then);

    std::string fileName_;
    std::function<void()> open_;
    std::function<void()> dismissed_;
    bool finished_ = false;
    std::shared_ptr<ui::View> header_;
    std::shared_ptr<ui::View> choices_;
    std::shared_ptr<ui::View> cancel_;
};

}  // namespace platform::components
