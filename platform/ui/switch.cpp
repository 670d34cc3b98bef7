/*
 * A fixed-size on/off control that changes state by a tap or a horizontal drag. Each touch starts
 * with the drag total cleared, and pointerDragged() adds up the x movement. On lift, a drag sets
 * the switch from the sign of that total. A touch with no drag goes to Control, whose lift inside
 * reaches tap(). Only these user paths send value-changed.
 */
#include "platform/ui/switch.hpp"

#include "platform/graphics/graphics_context.hpp"

namespace platform::ui {

Switch::Switch() : Switch(graphics::Rect(0, 0, kSize.width, kSize.height)) {}

// Only the frame's origin is kept; the size is always kSize.
Switch::Switch(const graphics::Rect& frame) : Control(graphics::Rect(frame.origin, kSize)) {
    setAccessibilityTraits(accessibilityTraitButton);
}

void Switch::setOn(bool on, bool) {
    on_ = on;
    setAccessibilityValue(on ? "1" : "0");
    setNeedsDisplay();
}

bool Switch::tap() {
    if (!acceptsUserAction()) {
        return false;
    }
    setOn(!on_);
    sendActions(controlEventValueChanged);
    return true;
}

bool Switch::touchBegan(const Touch& touch) {
    dragged_.reset();
    return Control::touchBegan(touch);
}

bool Switch::pointerDragged(graphics::Point delta) {
    if (!acceptsUserAction()) {
        return false;
    }
    // Drags of +5 and then -8 add up to -3, so lifting the finger turns the switch off.
    dragged_ = dragged_.value_or(0) + delta.x;
    return true;
}

void Switch::touchEnded(const Touch& touch) {
    const auto dragged = dragged_;
    dragged_.reset();
    // No drag, so Control handles the lift; a lift inside ends in touchUpInside() and so in tap().
    if (!dragged) {
        Control::touchEnded(touch);
        return;
    }
    setHighlighted(false);
    // A total of exactly 0 counts as off.
    const bool on = *dragged > 0;
    // value-changed is sent only when the state really flips, so dragging toward the side it is
    // already on sends nothing.
    if (on != on_ && acceptsUserAction()) {
        setOn(on);
        sendActions(controlEventValueChanged);
    }
}

void Switch::draw(graphics::GraphicsContext& context, const graphics::Rect&) {
    const graphics::Rect track = bounds();
    const double radius = track.height() / 2;
    context.beginPath();
    context.addRoundedRect(track, radius);
    context.setFillColor(on_ ? onTint_.value_or(graphics::Color::systemGreen())
                             : graphics::Color::systemGray().withAlphaComponent(0.3));
    context.fillPath();
    // The thumb keeps a 2-point inset on every side: a 31-point track gives a 27-point thumb,
    // placed at whichever end matches the state.
    const double d = track.height() - 4;
    const graphics::Rect thumb(on_ ? track.maxX() - d - 2 : track.minX() + 2, track.minY() + 2, d,
                               d);
    context.setFillColor(thumbTint_.value_or(graphics::Color::white()));
    context.fillEllipse(thumb);
    // A disabled switch is washed out by a half-transparent white track drawn over it.
    if (!isEnabled()) {
        context.setFillColor(graphics::Color::white(1, 0.5));
        context.beginPath();
        context.addRoundedRect(track, radius);
        context.fillPath();
    }
}

void Switch::describe(ViewDescription& out) const {
    Control::describe(out);
    out.set("on", on_);
    if (onTint_) {
        out.set("onTintColor", *onTint_);
    }
}

}  // namespace platform::ui
