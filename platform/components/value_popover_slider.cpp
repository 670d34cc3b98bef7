/*
 * A Slider that carries a small rounded box with a centred label, positioned above the thumb. The
 * box is created hidden and with user interaction off. Each touch override first calls the base
 * Slider, then shows, moves or hides the box. userTrack does the same for a scripted drag.
 * placePopover works out the box's position from the slider's current value, so it runs after the
 * value changes and again whenever the text is set.
 */
#include "platform/components/value_popover_slider.hpp"

#include <algorithm>

#include "platform/graphics/color.hpp"
#include "platform/graphics/font.hpp"

namespace platform::components {

namespace {

constexpr double kSliderPopoverWidth = 44;
constexpr double kPopoverHeight = 26;
/// The thumb's diameter, as the slider draws it.
constexpr double kThumb = 28;

}  // namespace

// The default frame is 200 by 31 points.
ValuePopoverSlider::ValuePopoverSlider() : ValuePopoverSlider(graphics::Rect(0, 0, 200, 31)) {}

ValuePopoverSlider::ValuePopoverSlider(const graphics::Rect& frame) : Slider(frame) {
    popover_ =
        std::make_shared<ui::View>(graphics::Rect(0, 0, kSliderPopoverWidth, kPopoverHeight));
    popover_->setBackgroundColor(graphics::Color::secondarySystemBackground());
    popover_->layer().cornerRadius = 6;
    popover_->setHidden(true);
    // With interaction off, touches on the box are not handled by the box itself.
    popover_->setUserInteractionEnabled(false);
    label_ = std::make_shared<ui::Label>(graphics::Rect(0, 0, kSliderPopoverWidth, kPopoverHeight));
    label_->setTextAlignment(graphics::TextAlignment::center);
    label_->setFont(graphics::Font::systemFont(13, graphics::FontWeight::semibold));
    popover_->addSubview(label_);
    addSubview(popover_);
}

void ValuePopoverSlider::setPopoverText(const std::string& text) {
    label_->setText(text);
    placePopover();
}

void ValuePopoverSlider::placePopover() {
    const graphics::Rect b = bounds();
    // The thumb's centre runs from half a thumb in at one end to half a thumb in at the other.
    // Worked example with bounds from 0 to 200, a range of 0 to 100 and a value of 25: left is 14,
    // right is 186, the fraction is 0.25, and x is 57, so the box spans 35 to 79 and sits 4 points
    // above the top.
    const double left = b.minX() + kThumb / 2;
    const double right = b.maxX() - kThumb / 2;
    // When the maximum is not above the minimum, the span is 1 instead, so there is no division by
    // zero or by a negative number.
    const double span =
        maximumValue() > minimumValue() ? static_cast<double>(maximumValue() - minimumValue()) : 1;
    const double fraction = static_cast<double>(value() - minimumValue()) / span;
    // The clamp keeps the box over the track when the value lies outside the range.
    const double x = left + (right - left) * std::clamp(fraction, 0.0, 1.0);
    popover_->setFrame(graphics::Rect(x - kSliderPopoverWidth / 2, b.minY() - kPopoverHeight - 4,
                                      kSliderPopoverWidth, kPopoverHeight));
}

void ValuePopoverSlider::beginTracking() {
    placePopover();
    popover_->setHidden(false);
}

void ValuePopoverSlider::endTracking() {
    popover_->setHidden(true);
}

// Returns false without showing the box when the slider accepts no user action or there are no
// values. Otherwise the box is visible for the whole of userDrag, and the result is what userDrag
// returns.
bool ValuePopoverSlider::userTrack(const std::vector<float>& values) {
    if (!acceptsUserAction() || values.empty()) {
        return false;
    }
    beginTracking();
    const bool sent = userDrag(values);
    endTracking();
    return sent;
}

bool ValuePopoverSlider::touchBegan(const ui::Touch& touch) {
    // The box shows only for a touch that the base slider accepted.
    if (!ui::Slider::touchBegan(touch)) {
        return false;
    }
    beginTracking();
    return true;
}

void ValuePopoverSlider::touchMoved(const ui::Touch& touch) {
    ui::Slider::touchMoved(touch);
    placePopover();
}

void ValuePopoverSlider::touchEnded(const ui::Touch& touch) {
    ui::Slider::touchEnded(touch);
    endTracking();
}

// A cancelled touch hides the box too. Otherwise the box would stay on screen after an interrupted
// drag.
void ValuePopoverSlider::touchCancelled() {
    ui::Slider::touchCancelled();
    endTracking();
}

}  // namespace platform::components
