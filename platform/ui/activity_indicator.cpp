/*
 * Sizes a spinner by its style, shows or hides it from its animating state and hidesWhenStopped,
 * and draws it as eight fading spokes.
 */
#include "platform/ui/activity_indicator.hpp"

#include <cmath>
#include <numbers>

#include "platform/graphics/graphics_context.hpp"

namespace platform::ui {

// It starts hidden because it is not animating and hidesWhenStopped starts true. It takes no
// touches.
ActivityIndicator::ActivityIndicator(ActivityIndicatorStyle style) : style_(style) {
    const graphics::Size s = intrinsicContentSize();
    setFrame(graphics::Rect(0, 0, s.width, s.height));
    setHidden(true);
    setUserInteractionEnabled(false);
}

// Resizes the bounds to the new style: 20 by 20, or 37 by 37 for the large styles.
void ActivityIndicator::setStyle(ActivityIndicatorStyle style) {
    style_ = style;
    const graphics::Size s = intrinsicContentSize();
    setBounds(graphics::Rect(0, 0, s.width, s.height));
}

graphics::Color ActivityIndicator::color() const {
    if (color_) {
        return *color_;
    }
    if (style_ == ActivityIndicatorStyle::white || style_ == ActivityIndicatorStyle::whiteLarge) {
        return graphics::Color::white();
    }
    return graphics::Color::systemGray();
}

void ActivityIndicator::setHidesWhenStopped(bool hides) {
    hidesWhenStopped_ = hides;
    // While animating it stays shown, and the new setting applies at the next stop.
    if (!animating_) {
        setHidden(hides);
    }
}

void ActivityIndicator::startAnimating() {
    animating_ = true;
    setHidden(false);
}

void ActivityIndicator::stopAnimating() {
    animating_ = false;
    if (hidesWhenStopped_) {
        setHidden(true);
    }
}

graphics::Size ActivityIndicator::intrinsicContentSize() const {
    const bool large =
        style_ == ActivityIndicatorStyle::large || style_ == ActivityIndicatorStyle::whiteLarge;
    return large ? graphics::Size{37, 37} : graphics::Size{20, 20};
}

void ActivityIndicator::draw(graphics::GraphicsContext& context, const graphics::Rect&) {
    const graphics::Rect b = bounds();
    // Spoke geometry comes from the shorter side. For bounds of 20 by 20: outer 10, inner 5, line
    // width max(1.5, 2) = 2, and each spoke runs from radius 5 to 9.
    const double outer = std::min(b.width(), b.height()) / 2;
    const double inner = outer * 0.5;
    context.setLineWidth(std::max(1.5, outer / 5));
    context.setLineCap(graphics::LineCap::round);
    for (int i = 0; i < 8; ++i) {
        // Spokes are 45 degrees apart, and alpha rises from 0.25 at the first to 1.0 at the
        // eighth. Drawing never reads animating_.
        const double angle = i * std::numbers::pi / 4;
        context.setStrokeColor(color().withAlphaComponent(0.25 + 0.75 * i / 7.0));
        context.beginPath();
        context.moveTo({b.midX() + inner * std::cos(angle), b.midY() + inner * std::sin(angle)});
        context.addLineTo(
            {b.midX() + outer * 0.9 * std::cos(angle), b.midY() + outer * 0.9 * std::sin(angle)});
        context.strokePath();
    }
}

void ActivityIndicator::describe(ViewDescription& out) const {
    View::describe(out);
    // The colour reported is the resolved one, so an unset colour shows its style's default.
    out.set("animating", animating_);
    out.set("color", color());
}

}  // namespace platform::ui
