#include "platform/ui/label.hpp"

#include "platform/graphics/graphics_context.hpp"
#include "platform/graphics/text_layout.hpp"

namespace platform::ui {
namespace {

const char* alignmentName(graphics::TextAlignment a) {
    switch (a) {
        case graphics::TextAlignment::left:
            return "left";
        case graphics::TextAlignment::center:
            return "center";
        case graphics::TextAlignment::right:
            return "right";
        case graphics::TextAlignment::justified:
            return "justified";
        case graphics::TextAlignment::natural:
            return "natural";
    }
    return "natural";
}

}  // namespace

Label::Label() : Label(graphics::Rect()) {}

Label::Label(const graphics::Rect& frame) : View(frame) {
    setIsAccessibilityElement(true);
    setAccessibilityTraits(accessibilityTraitStaticText);
    setUserInteractionEnabled(false);
}

std::optional<std::string> Label::text() const {
    if (attributedText_) {
        return attributedText_->string();
    }
    return text_;
}

void Label::setText(std::optional<std::string> text) {
    text_ = std::move(text);
    attributedText_.reset();
    setNeedsDisplay();
}

void Label::setAttributedText(std::optional<graphics::AttributedString> text) {
    attributedText_ = std::move(text);
    text_.reset();
    setNeedsDisplay();
}

graphics::AttributedString Label::displayedText() const {
    graphics::TextAttributes defaults;
    defaults.font = font_;
    graphics::Color color = textColor_;
    if (highlighted_ && highlightedTextColor_) {
        color = *highlightedTextColor_;
    }
    if (!enabled_) {
        color = color.withAlphaComponent(0.35);
    }
    defaults.foregroundColor = color;
    if (attributedText_) {
        return attributedText_->withDefaults(defaults);
    }
    return graphics::AttributedString(text_.value_or(""), defaults);
}

graphics::Size Label::intrinsicContentSize() const {
    graphics::TextLayoutOptions o;
    o.font = font_;
    o.numberOfLines = numberOfLines_;
    o.lineBreakMode = lineBreakMode_;
    return graphics::TextLayout::measure(displayedText(), o, preferredMaxLayoutWidth_);
}

graphics::Size Label::sizeThatFits(graphics::Size size) const {
    graphics::TextLayoutOptions o;
    o.font = font_;
    o.numberOfLines = numberOfLines_;
    o.lineBreakMode = lineBreakMode_;
    return graphics::TextLayout::measure(displayedText(), o, numberOfLines_ == 1 ? 0 : size.width);
}

void Label::draw(graphics::GraphicsContext& context, const graphics::Rect&) {
    graphics::TextLayoutOptions o;
    o.font = font_;
    o.color = textColor_;
    o.alignment = alignment_;
    o.numberOfLines = numberOfLines_;
    o.lineBreakMode = lineBreakMode_;
    graphics::AttributedString text = displayedText();
    if (adjustsFontSize_ && numberOfLines_ == 1 && !attributedText_) {
        // Shrinks the font, down to the minimum scale, until the line fits.
        const double minimum = minimumScaleFactor_ > 0 ? minimumScaleFactor_ : 0.5;
        for (double scale = 1.0; scale >= minimum; scale -= 0.05) {
            o.font = font_.withSize(font_.pointSize() * scale);
            graphics::TextAttributes a;
            a.font = o.font;
            a.foregroundColor =
                text.runs().empty() ? textColor_ : *text.runs().front().attributes.foregroundColor;
            text = graphics::AttributedString(text_.value_or(""), a);
            if (graphics::TextLayout::measure(text, o).width <= bounds().width()) {
                break;
            }
        }
    }
    context.drawText(text, bounds(), o, true);
}

void Label::describe(ViewDescription& out) const {
    View::describe(out);
    if (auto t = text()) {
        out.set("text", *t);
    }
    if (attributedText_) {
        out.set("attributed", true);
    }
    out.set("font", font_);
    out.set("textColor", textColor_);
    out.set("textAlignment", alignmentName(alignment_));
    out.set("numberOfLines", numberOfLines_);
}

std::optional<graphics::Rect> Label::rectNamed(const std::string& name) const {
    if (text() == name) {
        return bounds();
    }
    return View::rectNamed(name);
}

}  // namespace platform::ui
