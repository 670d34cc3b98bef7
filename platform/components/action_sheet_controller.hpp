#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/image.hpp"
#include "platform/ui/view_controller.hpp"

namespace platform::components {

enum class ActionSheetItemStyle { defaultStyle, destructive };

/// One choice of an action sheet: a title over a subtitle, an image, and what it does.
struct ActionSheetItem {
    std::string title;
    std::string subtitle;
    std::optional<graphics::Image> image;
    ActionSheetItemStyle style = ActionSheetItemStyle::defaultStyle;
    std::function<void()> handler;
};

/// A sheet of choices rising from the bottom of the screen under one header text. Choosing an
/// item closes the sheet, then runs the item's handler.
class ActionSheetController : public ui::ViewController {
  public:
    ActionSheetController();
    std::string className() const override { return "ActionSheetController"; }

    void addItem(ActionSheetItem item);
    const std::vector<ActionSheetItem>& items() const { return items_; }
    std::optional<std::string> headerText;

    /// Acts as the user choosing the item at `index` (an index past the end does nothing).
    void userChoose(std::size_t index);

    void loadView() override;

  private:
    std::vector<ActionSheetItem> items_;
};

}  // namespace platform::components
