#pragma once

#include <memory>
#include <vector>

#include "platform/ui/view.hpp"

namespace platform::ui {

enum class LayoutAxis { horizontal, vertical };
enum class StackDistribution { fill, fillEqually, equalSpacing };
enum class StackAlignment { fill, leading, center, trailing };

/// Lays its arranged subviews out in a row or a column; hidden ones take no room.
class StackView : public View {
  public:
    StackView();
    explicit StackView(const std::vector<std::shared_ptr<View>>& arranged);

    const std::vector<std::shared_ptr<View>>& arrangedSubviews() const { return arranged_; }
    void addArrangedSubview(const std::shared_ptr<View>& view);
    void insertArrangedSubview(const std::shared_ptr<View>& view, std::size_t index);
    /// Stops arranging the view (it stays a subview, as the platform does).
    void removeArrangedSubview(const std::shared_ptr<View>& view);

    LayoutAxis axis = LayoutAxis::horizontal;
    StackDistribution distribution = StackDistribution::fill;
    StackAlignment alignment = StackAlignment::fill;
    double spacing = 0;

    void layoutSubviews() override;
    graphics::Size intrinsicContentSize() const override;
    graphics::Size sizeThatFits(graphics::Size size) const override;

  private:
    std::vector<std::shared_ptr<View>> arranged_;
};

}  // namespace platform::ui
