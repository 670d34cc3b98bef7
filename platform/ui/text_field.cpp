/*
 * Implements a hand-drawn one-line text field whose text area, clear button and shrunk font are
 * derived on demand from the bounds, inset, mode and editing flag rather than stored. Editing is a
 * single flag, set by becoming first responder and cleared by resigning. The input methods act
 * only while that flag is set, and every user change goes through userType, which redraws and
 * sends the editing-changed actions; setText only redraws. draw combines textArea, displayedFont
 * and clearButtonRect to place the text, the caret and the clear button.
 */
#include "platform/ui/text_field.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/utf8.hpp"
#include "platform/graphics/graphics_context.hpp"
#include "platform/graphics/text_layout.hpp"
#include "platform/ui/view_description.hpp"

namespace platform::ui {

namespace {

constexpr double kClearButtonSide = 19;

// Measures the single-line width with no width limit. Both the font shrinking and the overflow
// test in draw use it.
double textWidth(const std::string& text, const graphics::Font& font) {
    graphics::TextLayoutOptions options;
    options.font = font;
    return graphics::TextLayout::measure(graphics::AttributedString(text), options).width;
}

}  // namespace

TextField::TextField(const graphics::Rect& frame) : Control(frame) {}

void TextField::setText(std::string text) {
    text_ = std::move(text);
    setNeedsDisplay();
}

void TextField::setPlaceholder(std::optional<std::string> placeholder) {
    placeholder_ = std::move(placeholder);
    setNeedsDisplay();
}

void TextField::setFont(const graphics::Font& font) {
    font_ = font;
    setNeedsDisplay();
}

void TextField::setTextColor(const graphics::Color& color) {
    textColor_ = color;
    setNeedsDisplay();
}

void TextField::setClearButtonMode(TextFieldViewMode mode) {
    clearButtonMode_ = mode;
    setNeedsDisplay();
}

void TextField::setAdjustsFontSizeToFitWidth(bool adjusts) {
    adjustsFontSize_ = adjusts;
    setNeedsDisplay();
}

// The mode and the editing flag decide whether the button shows, and an empty text hides it in
// every mode. The button is centred vertically and reaches 4 points into the right inset. For
// bounds 300 wide with inset 12, x = 300 - 12 + 4 - 19 = 273.
std::optional<graphics::Rect> TextField::clearButtonRect() const {
    bool shown = false;
    switch (clearButtonMode_) {
        case TextFieldViewMode::never:
            break;
        case TextFieldViewMode::whileEditing:
            shown = editing_;
            break;
        case TextFieldViewMode::unlessEditing:
            shown = !editing_;
            break;
        case TextFieldViewMode::always:
            shown = true;
            break;
    }
    if (!shown || text_.empty()) {
        return std::nullopt;
    }
    const auto area = bounds();
    return graphics::Rect(area.maxX() - inset_ + 4 - kClearButtonSide,
                          area.midY() - kClearButtonSide / 2, kClearButtonSide, kClearButtonSide);
}

// The area runs from the left inset to the right inset, or to 6 points left of the clear button
// while it shows. Its width is clamped at zero for narrow fields. With the button at x 273 and
// inset 12, the area starts at x 12 and is 255 wide.
graphics::Rect TextField::textArea() const {
    const auto area = bounds();
    double right = area.maxX() - inset_;
    if (auto clear = clearButtonRect()) {
        right = clear->minX() - 6;
    }
    return graphics::Rect(area.minX() + inset_, area.minY(),
                          std::max(0.0, right - area.minX() - inset_), area.height());
}

// The floor is the minimum size, but at least 1, and never above the font's own size, so a minimum
// above it leaves the font unchanged. For a 17-point font with minimum 12, sizes 17, 16.5, 16 and
// so on are tried until the text fits or 12 is reached.
graphics::Font TextField::displayedFont() const {
    if (!adjustsFontSize_ || text_.empty()) {
        return font_;
    }
    const double room = textArea().width();
    double size = font_.pointSize();
    const double smallest = std::min(size, std::max(minimumFontSize_, 1.0));
    // Half a point at a time, as far as the minimum: the largest size the text fits in.
    while (size > smallest && textWidth(text_, font_.withSize(size)) > room) {
        size = std::max(smallest, size - 0.5);
    }
    return font_.withSize(size);
}

// Returns false when the control does not accept user action. Other first responders are resigned
// only on the change into editing, so repeated calls do nothing extra.
bool TextField::becomeFirstResponder() {
    if (!acceptsUserAction()) {
        return false;
    }
    if (!editing_) {
        resignOtherFirstResponders();
    }
    editing_ = true;
    setNeedsDisplay();
    return true;
}

bool TextField::resignFirstResponder() {
    editing_ = false;
    setNeedsDisplay();
    return true;
}

// A hit on the clear button, widened by 6 points on each side, starts editing and empties the text
// through userType, so the change is reported. Any other touch only starts editing.
void TextField::touchUpInside(graphics::Point location) {
    if (auto clear = clearButtonRect(); clear && clear->insetBy(-6, -6).contains(location)) {
        becomeFirstResponder();
        userType({});
        return;
    }
    becomeFirstResponder();
}

// Text always goes at the end, since no caret position is kept. While not editing, the call is
// refused with false.
bool TextField::insertText(const std::string& text) {
    if (!editing_) {
        return false;
    }
    userType(text_ + text);
    return true;
}

// Backspace on an empty text is still consumed. Removing one UTF-8 character rather than one byte
// keeps multi-byte characters whole. Return ends editing before the primary action is sent.
bool TextField::keyPressed(Key key) {
    if (!editing_) {
        return false;
    }
    switch (key) {
        case Key::backspace:
            if (!text_.empty()) {
                userType(core::withoutLastUtf8Character(text_));
            }
            return true;
        case Key::returnKey:
            resignFirstResponder();
            sendActions(controlEventPrimaryActionTriggered);
            return true;
        case Key::escape:
            resignFirstResponder();
            return true;
        default:
            return false;
    }
}

// A name equal to the placeholder maps to the whole bounds. An absent placeholder never equals a
// name, so the base lookup is used.
std::optional<graphics::Rect> TextField::rectNamed(const std::string& name) const {
    if (placeholder_ == name) {
        return bounds();
    }
    return View::rectNamed(name);
}

void TextField::userType(std::string text) {
    text_ = std::move(text);
    setNeedsDisplay();
    sendActions(controlEventEditingChanged);
}

// The text line is centred vertically in the text area, with the line height rounded up to whole
// points.
void TextField::draw(graphics::GraphicsContext& context, const graphics::Rect& rect) {
    View::draw(context, rect);
    const auto area = textArea();
    const graphics::Font font = displayedFont();
    const auto metrics = graphics::TextLayout::metrics(font);
    const double lineHeight = std::ceil(metrics.lineHeight);
    const double top = area.midY() - lineHeight / 2;
    graphics::TextLayoutOptions options;
    options.font = font;
    options.style = context.style();

    double caretX = area.minX();
    if (text_.empty()) {
        if (placeholder_) {
            options.color = graphics::Color::tertiaryLabel();
            context.drawText(graphics::AttributedString(*placeholder_),
                             graphics::Rect(area.minX(), top, area.width(), lineHeight), options);
        }
    } else {
        // A disabled field draws its text in the secondary label colour instead of its own colour.
        options.color = isEnabled() ? textColor_ : graphics::Color::secondaryLabel();
        const double width = textWidth(text_, font);
        // While editing, an overflowing text is drawn right-aligned at its full width and clipped
        // to the area, which hides its start. The caret then sits at the right edge.
        if (editing_ && width > area.width()) {
            // The end of a long text stays in sight while the user types it.
            context.saveGState();
            context.clipToRect(area);
            options.lineBreakMode = graphics::LineBreakMode::byClipping;
            context.drawText(graphics::AttributedString(text_),
                             graphics::Rect(area.maxX() - width, top, width, lineHeight), options);
            context.restoreGState();
            caretX = area.maxX();
        } else {
            // Otherwise the text starts at the left edge. The caret follows the text end but is
            // capped at the area's right edge.
            context.drawText(graphics::AttributedString(text_),
                             graphics::Rect(area.minX(), top, area.width(), lineHeight), options);
            caretX = area.minX() + std::min(width, area.width());
        }
    }
    // The caret is 2 wide and 2 shorter than the line. It sits 1 point past the text end but never
    // starts beyond the area's right edge.
    if (editing_) {
        context.setFillColor(tintColor());
        context.fillRect(
            graphics::Rect(std::min(caretX + 1, area.maxX()), top + 1, 2, lineHeight - 2));
    }
    if (auto clear = clearButtonRect()) {
        // A grey disc with a white cross, the platform's clear button.
        context.setFillColor(graphics::Color::systemGray().withAlphaComponent(0.7));
        context.fillEllipse(*clear);
        context.setStrokeColor(graphics::Color::white());
        context.setLineWidth(1.8);
        context.setLineCap(graphics::LineCap::round);
        // Each arm reaches 20% of the button's width from the centre, so the cross spans 40% of
        // the disc.
        const double arm = clear->width() * 0.2;
        context.beginPath();
        context.moveTo({clear->midX() - arm, clear->midY() - arm});
        context.addLineTo({clear->midX() + arm, clear->midY() + arm});
        context.moveTo({clear->midX() + arm, clear->midY() - arm});
        context.addLineTo({clear->midX() - arm, clear->midY() + arm});
        context.strokePath();
    }
}

// firstResponder is written only while editing, and placeholder only when one is set.
void TextField::describe(ViewDescription& out) const {
    Control::describe(out);
    out.set("text", text_);
    if (placeholder_) {
        out.set("placeholder", *placeholder_);
    }
    if (editing_) {
        out.set("firstResponder", true);
    }
}

}  // namespace platform::ui
