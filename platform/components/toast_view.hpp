#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/components/toast_style.hpp"
#include "platform/ui/activity_indicator.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/view.hpp"

namespace platform::components {

/// The rounded box of one toast: an optional title above the message, in the style's
/// fonts and colours. Toast lays it out and places it in the host view.
class ToastView : public ui::View {
  public:
    ToastView(std::string message, std::optional<std::string> title, const ToastStyle& style,
              double duration, ToastPosition position);

    const ToastStyle& style() const { return style_; }
    double duration() const { return duration_; }
    ToastPosition position() const { return position_; }
    std::shared_ptr<ui::Label> messageLabel() const { return messageLabel_; }
    /// Null when the toast has no title.
    std::shared_ptr<ui::Label> titleLabel() const { return titleLabel_; }

    /// Sizes the box for a host of `hostSize` and lays out its labels.
    void fitInto(graphics::Size hostSize);

    void describe(ui::ViewDescription& out) const override;

  private:
    ToastStyle style_;
    double duration_;
    ToastPosition position_;
    std::shared_ptr<ui::Label> messageLabel_;
    std::shared_ptr<ui::Label> titleLabel_;
};

/// The activity toast: a spinning indicator in a rounded box.
class ToastActivityView : public ui::View {
  public:
    ToastActivityView(const ToastStyle& style, ToastPosition position);

    ToastPosition position() const { return position_; }
    std::shared_ptr<ui::ActivityIndicator> indicator() const { return indicator_; }

    void describe(ui::ViewDescription& out) const override;

  private:
    ToastPosition position_;
    std::shared_ptr<ui::ActivityIndicator> indicator_;
};

}  // namespace platform::components
