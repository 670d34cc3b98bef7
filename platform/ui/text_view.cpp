/*
 * Implements a clipped, scrolling view of wrapped text that holds either plain or attributed text,
 * never both: setting one clears the other. The content height is measured from the displayed text
 * at the bounds width less the horizontal insets. It is recomputed whenever the text, font, inset
 * or layout changes, so the scroll range follows the text. Drawing lays out the same text with the
 * same wrapping options inside the insets.
 */
#include "platform/ui/text_view.hpp"

#include <algorithm>

#include "platform/graphics/graphics_context.hpp"
#include "platform/graphics/text_layout.hpp"
#include "platform/ui/view_description.hpp"

namespace platform::ui {

TextView::TextView() : TextView(graphics::Rect()) {}

TextView::TextView(const graphics::Rect& frame) : ScrollView(frame) {
    setClipsToBounds(true);
    setBackgroundColor(graphics::Color::systemBackground());
}

// Attributed text, when present, takes precedence over the plain string.
std::string TextView::text() const {
    return attributedText_ ? attributedText_->string() : text_;
}

void TextView::setText(std::string text) {
    text_ = std::move(text);
    attributedText_.reset();
    updateContentSize();
    setNeedsDisplay();
}

void TextView::setAttributedText(std::optional<graphics::AttributedString> text) {
    attributedText_ = std::move(text);
    text_.clear();
    updateContentSize();
    setNeedsDisplay();
}

void TextView::setFont(const graphics::Font& font) {
    font_ = font;
    updateContentSize();
}

void TextView::setTextContainerInset(const graphics::EdgeInsets& inset) {
    inset_ = inset;
    updateContentSize();
}

// Plain text gets the view's font and colour as its attributes. Attributed text gets them through
// withDefaults.
graphics::AttributedString TextView::displayedText() const {
    graphics::TextAttributes defaults;
    defaults.font = font_;
    defaults.foregroundColor = textColor_;
    if (attributedText_) {
        return attributedText_->withDefaults(defaults);
    }
    return graphics::AttributedString(text_, defaults);
}

namespace {

graphics::TextLayoutOptions wrapping(const graphics::Font& font, const graphics::Color& color) {
    graphics::TextLayoutOptions options;
    options.font = font;
    options.color = color;
    options.numberOfLines = 0;
    options.lineBreakMode = graphics::LineBreakMode::byWordWrapping;
    return options;
}

}  // namespace

// A zero width, as before the first layout, gives zero content height without measuring. For
// example, width 320 with insets 8 and 8 is measured at 304, and a text 100 high with top and
// bottom insets of 8 gives a content height of 116.
void TextView::updateContentSize() {
    const double width = std::max(0.0, bounds().width() - inset_.left - inset_.right);
    if (width <= 0) {
        setContentSize({bounds().width(), 0});
        return;
    }
    const auto size =
        graphics::TextLayout::measure(displayedText(), wrapping(font_, textColor_), width);
    setContentSize({bounds().width(), size.height + inset_.top + inset_.bottom});
}

void TextView::layoutSubviews() {
    ScrollView::layoutSubviews();
    updateContentSize();
}

// The drawing height is at least the visible height less the vertical insets, so short text still
// lays out in the whole view.
void TextView::draw(graphics::GraphicsContext& context, const graphics::Rect&) {
    const double width = std::max(0.0, bounds().width() - inset_.left - inset_.right);
    const double height =
        std::max(contentSize().height, bounds().height()) - inset_.top - inset_.bottom;
    context.drawText(displayedText(), graphics::Rect(inset_.left, inset_.top, width, height),
                     wrapping(font_, textColor_), false);
}

void TextView::describe(ViewDescription& out) const {
    ScrollView::describe(out);
    out.set("text", text());
    if (attributedText_) {
        out.set("attributed", true);
    }
    out.set("font", font_);
    out.set("textColor", textColor_);
    out.set("editable", editable_);
    out.set("scrollEnabled", isScrollEnabled());
}

}  // namespace platform::ui
