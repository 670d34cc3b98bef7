#pragma once

#include <memory>
#include <vector>

#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/view.hpp"

namespace platform::components {

/// A bar of buttons floating over a screen (over a map): the custom views of its items stand
/// in one column, top to bottom, each as tall as it is wide, on a rounded translucent plate.
class FloatingButtonBar : public ui::View {
  public:
    FloatingButtonBar();
    explicit FloatingButtonBar(const graphics::Rect& frame);
    std::string className() const override { return "FloatingButtonBar"; }

    const std::vector<std::shared_ptr<ui::BarButtonItem>>& items() const { return items_; }
    /// Replaces the items; their custom views become the bar's subviews, in order.
    void setItems(std::vector<std::shared_ptr<ui::BarButtonItem>> items);

    void layoutSubviews() override;
    graphics::Size intrinsicContentSize() const override;
    void describe(ui::ViewDescription& out) const override;

  private:
    std::vector<std::shared_ptr<ui::BarButtonItem>> items_;
};

}  // namespace platform::components
