/*
 * Implements a slider whose value always stays clamped to its range. Every path that changes the
 * value goes through setValue, which also refreshes the accessibility value text and asks for a
 * redraw. Values set in code send nothing, while userSetValue, userDrag and real touches send
 * value-changed. A touch only moves the thumb once pointerDragged has marked a drag, and valueAt
 * maps the finger's window point onto the track.
 */
#include "platform/ui/slider.hpp"

#include <algorithm>
#include <cstdio>

#include "platform/graphics/graphics_context.hpp"

namespace platform::ui {

namespace {

constexpr double kDisabledSliderAlpha = 0.5;

}  // namespace

Slider::Slider() : Slider(graphics::Rect(0, 0, 200, 31)) {}

Slider::Slider(const graphics::Rect& frame) : Control(frame) {
    setAccessibilityTraits(accessibilityTraitAdjustable);
}

void Slider::setValue(float value, bool) {
    // The upper bound is max(minimum, maximum), so std::clamp never gets a low bound above the
    // high one; with a range of 0 to 1, a value of 1.7 is stored as 1.
    value_ = std::clamp(value, minimum_, std::max(minimum_, maximum_));
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value_));
    setAccessibilityValue(std::string(text));
    setNeedsDisplay();
}

void Slider::setMinimumValue(float value) {
    minimum_ = value;
    // Raising the minimum past the maximum drags the maximum up with it, and setting the current
    // value again re-clamps it into the new range.
    maximum_ = std::max(maximum_, value);
    setValue(value_);
}

void Slider::setMaximumValue(float value) {
    maximum_ = value;
    minimum_ = std::min(minimum_, value);
    setValue(value_);
}

bool Slider::userSetValue(float value) {
    if (!acceptsUserAction()) {
        return false;
    }
    setValue(value);
    sendActions(controlEventValueChanged);
    return true;
}

bool Slider::userDrag(const std::vector<float>& values) {
    // An empty drag sends nothing and returns false, the same as a control that accepts no user
    // action.
    if (!acceptsUserAction() || values.empty()) {
        return false;
    }
    for (float v : values) {
        setValue(v);
        if (continuous_) {
            sendActions(controlEventValueChanged);
        }
    }
    if (!continuous_) {
        sendActions(controlEventValueChanged);
    }
    return true;
}

bool Slider::touchBegan(const Touch& touch) {
    // A new touch is not a drag until pointerDragged says so, so a plain tap never changes the
    // value.
    dragging_ = false;
    return Control::touchBegan(touch);
}

bool Slider::pointerDragged(graphics::Point) {
    if (!acceptsUserAction()) {
        return false;
    }
    dragging_ = true;
    return true;
}

float Slider::valueAt(graphics::Point location) const {
    constexpr double kThumb = 28;
    const graphics::Rect b = bounds();
    const double left = b.minX() + kThumb / 2;
    // The thumb's centre runs from half a thumb in from each end, and the span is floored at 1 so
    // a track no wider than the thumb never divides by zero. For example, bounds 200 wide from x 0
    // give left 14 and span 172, so a point at x 100 gives a fraction of 86/172 = 0.5.
    const double span = std::max(1.0, b.width() - kThumb);
    const double fraction = std::clamp((convertFromWindow(location).x - left) / span, 0.0, 1.0);
    return minimum_ + static_cast<float>(fraction) * (maximum_ - minimum_);
}

void Slider::touchMoved(const Touch& touch) {
    Control::touchMoved(touch);
    if (!dragging_) {
        return;
    }
    const float before = value_;
    setValue(valueAt(touch.location));
    // While moving, only a real change is sent, so a finger resting in place sends nothing.
    if (continuous_ && value_ != before) {
        sendActions(controlEventValueChanged);
    }
}

void Slider::touchEnded(const Touch& touch) {
    if (dragging_) {
        dragging_ = false;
        // The release sets the final value, and a non-continuous slider sends its single
        // value-changed only here.
        setValue(valueAt(touch.location));
        if (!continuous_) {
            sendActions(controlEventValueChanged);
        }
    }
    Control::touchEnded(touch);
}

void Slider::draw(graphics::GraphicsContext& context, const graphics::Rect&) {
    const graphics::Rect b = bounds();
    const double thumb = 28;
    const double left = b.minX() + thumb / 2;
    const double right = b.maxX() - thumb / 2;
    // An empty range uses a span of 1, which draws the thumb at the left end instead of dividing
    // by zero.
    const double span = maximum_ > minimum_ ? static_cast<double>(maximum_ - minimum_) : 1.0;
    const double fraction = static_cast<double>(value_ - minimum_) / span;
    const double x = left + (right - left) * fraction;
    context.saveGState();
    if (!isEnabled()) {
        context.setAlpha(kDisabledSliderAlpha);
    }
    context.setFillColor(minTrack_.value_or(tintColor()));
    context.beginPath();
    context.addRoundedRect(graphics::Rect(left, b.midY() - 2, x - left, 4), 2);
    context.fillPath();
    context.setFillColor(maxTrack_.value_or(graphics::Color::systemGray().withAlphaComponent(0.3)));
    context.beginPath();
    context.addRoundedRect(graphics::Rect(x, b.midY() - 2, right - x, 4), 2);
    context.fillPath();
    context.setFillColor(graphics::Color::black().withAlphaComponent(0.15));
    context.fillEllipse(graphics::Rect(x - thumb / 2, b.midY() - thumb / 2 + 1, thumb, thumb));
    context.setFillColor(thumbTint_.value_or(graphics::Color::white()));
    context.fillEllipse(graphics::Rect(x - thumb / 2, b.midY() - thumb / 2, thumb, thumb));
    context.restoreGState();
}

void Slider::describe(ViewDescription& out) const {
    Control::describe(out);
    out.set("value", static_cast<double>(value_));
    out.set("minimumValue", static_cast<double>(minimum_));
    out.set("maximumValue", static_cast<double>(maximum_));
}

}  // namespace platform::ui
