#pragma once

#include <optional>

#include "platform/ui/control.hpp"

namespace platform::ui {

/// An on/off switch. setOn() in code sends nothing; tap() toggles and sends
/// value-changed, as the user's tap does.
class Switch : public Control {
  public:
    static constexpr graphics::Size kSize{51, 31};

    Switch();
    explicit Switch(const graphics::Rect& frame);

    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false);
    const std::optional<graphics::Color>& onTintColor() const { return onTint_; }
    void setOnTintColor(std::optional<graphics::Color> color) { onTint_ = std::move(color); }
    const std::optional<graphics::Color>& thumbTintColor() const { return thumbTint_; }
    void setThumbTintColor(std::optional<graphics::Color> color) { thumbTint_ = std::move(color); }

    /// Acts as the user's tap: when enabled, toggles and sends value-changed.
    bool tap();

    /// A drag along the switch flips it the way the finger went.
    bool pointerDragged(graphics::Point delta) override;
    bool touchBegan(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;

    graphics::Size intrinsicContentSize() const override { return kSize; }
    graphics::Size sizeThatFits(graphics::Size) const override { return kSize; }
    void draw(graphics::GraphicsContext& context, const graphics::Rect& rect) override;
    void describe(ViewDescription& out) const override;

  protected:
    void touchUpInside(graphics::Point) override { tap(); }

  private:
    bool on_ = false;
    std::optional<double> dragged_;
    std::optional<graphics::Color> onTint_;
    std::optional<graphics::Color> thumbTint_;
};

}  // namespace platform::ui
