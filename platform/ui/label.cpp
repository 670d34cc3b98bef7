/*
 * Draws a plain or attributed string in a view's bounds and reports how that text measures and
 * fits. Each setter clears the other kind of text and asks for a redraw. The superview is told
 * only when the label goes from empty to holding text, or back. displayedText() applies font,
 * highlight colour and disabled dimming, and every measure, fit check and draw starts from it.
 * Single-line plain text may shrink its font down to a minimum scale, which textFits() checks and
 * draw() applies.
 */
#include "platform/ui/label.hpp"

#include <algorithm>

#include "platform/graphics/glyph_coverage.hpp"
#include "platform/graphics/graphics_context.hpp"
#include "platform/graphics/text_layout.hpp"

namespace platform::ui {
namespace {

// There is no default case, so a value outside the enum falls through to "natural".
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

// Attributed text wins when set, though the setters keep at most one of the two.
std::optional<std::string> Label::text() const {
    if (attributedText_) {
        return attributedText_->string();
    }
    return text_;
}

void Label::setText(std::optional<std::string> text) {
    const bool hadText = holdsText();
    text_ = std::move(text);
    attributedText_.reset();
    setNeedsDisplay();
    tellHolderIfTextCameOrWent(hadText);
}

void Label::setAttributedText(std::optional<graphics::AttributedString> text) {
    const bool hadText = holdsText();
    attributedText_ = std::move(text);
    text_.reset();
    setNeedsDisplay();
    tellHolderIfTextCameOrWent(hadText);
}

// An empty string counts as no text, so setting "" where there was none tells the holder nothing.
bool Label::holdsText() const {
    return (text_ && !text_->empty()) || (attributedText_ && !attributedText_->empty());
}

// Takes the state from before the change; the superview hears only when holdsText() flips, for
// example from "" to "Italy".
void Label::tellHolderIfTextCameOrWent(bool hadText) {
    if (hadText != holdsText()) {
        if (auto holder = superview()) {
            holder->subviewContentChanged();
        }
    }
}

graphics::AttributedString Label::displayedText() const {
    graphics::TextAttributes defaults;
    defaults.font = font_;
    // The highlight colour applies only while highlighted and set; disabling then dims whichever
    // colour was chosen, highlight included, to 35% alpha.
    graphics::Color color = textColor_;
    if (highlighted_ && highlightedTextColor_) {
        color = *highlightedTextColor_;
    }
    if (!enabled_) {
        color = color.withAlphaComponent(0.35);
    }
    defaults.foregroundColor = color;
    // Attributed text is merged with these defaults through withDefaults(); plain text takes them
    // whole, and nil shows as an empty string.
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
    // A single-line label is measured with 0 in place of the offered width; others wrap within
    // size.width.
    return graphics::TextLayout::measure(displayedText(), o, numberOfLines_ == 1 ? 0 : size.width);
}

graphics::Size Label::naturalTextSize() const {
    graphics::TextLayoutOptions o;
    o.font = font_;
    // A multi-line limit is dropped (0), so the size is the whole text wrapped at the current
    // width.
    o.numberOfLines = numberOfLines_ == 1 ? 1 : 0;
    o.lineBreakMode = lineBreakMode_;
    return graphics::TextLayout::measure(displayedText(), o,
                                         numberOfLines_ == 1 ? 0 : bounds().width());
}

bool Label::textFits() const {
    const auto text = displayedText();
    if (text.empty()) {
        return true;
    }
    graphics::TextLayoutOptions o;
    o.font = font_;
    o.numberOfLines = numberOfLines_;
    o.lineBreakMode = lineBreakMode_;
    // Half a point of slack: measures round up to whole points.
    constexpr double kSlack = 0.5;
    const graphics::Rect b = bounds();
    // On a single line, with shrinking plain text, the check uses the smallest allowed font: 17
    // points with no minimum set (so 0.5) is measured at 8.5. A 20-point-tall line gets 3 points
    // of height slack.
    if (numberOfLines_ == 1) {
        graphics::Size needed = graphics::TextLayout::measure(text, o);
        if (adjustsFontSize_ && !attributedText_) {
            const double minimum = minimumScaleFactor_ > 0 ? minimumScaleFactor_ : 0.5;
            o.font = font_.withSize(font_.pointSize() * minimum);
            graphics::TextAttributes a;
            a.font = o.font;
            needed = graphics::TextLayout::measure(graphics::AttributedString(text.string(), a), o);
        }
        // A line may be a little taller than its label: glyphs keep inside the line box.
        const double lineSlack = std::max(kSlack, needed.height * 0.15);
        return needed.width <= b.width() + kSlack && needed.height <= b.height() + lineSlack;
    }
    // For several lines, more wrapped lines than the limit fails at once; otherwise the unlimited
    // height must fit within one point of the bounds.
    const int lines = graphics::TextLayout::lineCount(text, o, b.width());
    if (numberOfLines_ > 0 && lines > numberOfLines_) {
        return false;
    }
    o.numberOfLines = 0;
    return graphics::TextLayout::measure(text, o, b.width()).height <= b.height() + 1;
}

int Label::missingGlyphCount() const {
    graphics::TextLayoutOptions o;
    o.font = font_;
    return graphics::unknownGlyphCount(displayedText(), o);
}

void Label::draw(graphics::GraphicsContext& context, const graphics::Rect&) {
    graphics::TextLayoutOptions o;
    o.font = font_;
    o.color = textColor_;
    o.alignment = alignment_;
    o.numberOfLines = numberOfLines_;
    o.lineBreakMode = lineBreakMode_;
    graphics::AttributedString text = displayedText();
    // Only plain single-line text shrinks; attributed text and multi-line labels draw at their own
    // size.
    if (adjustsFontSize_ && numberOfLines_ == 1 && !attributedText_) {
        // Shrinks the font, down to the minimum scale, until the line fits.
        const double minimum = minimumScaleFactor_ > 0 ? minimumScaleFactor_ : 0.5;
        // The font steps down 5% at a time and stops at the first size whose width fits. If none
        // fits, the last size tried is drawn. Each step rebuilds from text_ with the first run's
        // colour, so highlight and dimming survive.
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
    // Sizes and fit checks are reported only when some text is set, even an empty string.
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
    if (text_ || attributedText_) {
        out.set("textSize", naturalTextSize());
        out.set("textFits", textFits());
        if (const int missing = missingGlyphCount(); missing > 0) {
            out.set("missingGlyphs", missing);
        }
    }
    if (truncatesDeliberately_) {
        out.set("truncatesDeliberately", true);
    }
    if (!enabled_) {
        out.set("enabled", false);
    }
}

std::optional<graphics::Rect> Label::rectNamed(const std::string& name) const {
    // A match of the whole text names the full bounds; otherwise View's lookup decides.
    if (text() == name) {
        return bounds();
    }
    return View::rectNamed(name);
}

}  // namespace platform::ui
