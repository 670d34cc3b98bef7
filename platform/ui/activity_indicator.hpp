/*
 * Declares a spinner view whose style picks its size and default colour, with an optional colour
 * override and a start/stop state that drives its visibility.
 */
#pragma once

#include <optional>

#include "platform/ui/view.hpp"

namespace platform::ui {

// large and whiteLarge are 37 square and the others 20; white and whiteLarge default to white.
enum class ActivityIndicatorStyle { medium, large, white, whiteLarge, gray };

/// A spinner. With hidesWhenStopped (the default) it is hidden while stopped.
class ActivityIndicator : public View {
  public:
    explicit ActivityIndicator(ActivityIndicatorStyle style = ActivityIndicatorStyle::medium);

    ActivityIndicatorStyle style() const { return style_; }
    void setStyle(ActivityIndicatorStyle style);
    /// Unset: white for the white styles, grey otherwise.
    graphics::Color color() const;
    void setColor(std::optional<graphics::Color> color) { color_ = std::move(color); }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);
    bool isAnimating() const { return animating_; }
    void startAnimating();
    void stopAnimating();

    graphics::Size intrinsicContentSize() const override;
    // The proposed size is ignored: the style alone decides.
    graphics::Size sizeThatFits(graphics::Size) const override { return intrinsicContentSize(); }
    void draw(graphics::GraphicsContext& context, const graphics::Rect& rect) override;
    void describe(ViewDescription& out) const override;

  private:
    ActivityIndicatorStyle style_;
    // Empty means the colour follows the style.
    std::optional<graphics::Color> color_;
    bool hidesWhenStopped_ = true;
    // Only startAnimating and stopAnimating set it; drawing does not read it.
    bool animating_ = false;
};

}  // namespace platform::ui
