/*
 * Lays out a section header or footer: a content view kept between the safe sides, holding an
 * optional wrapping title label placed at the centre, top or bottom. The static titleWidth and
 * titleHeight measure a title with the same inset, font and unlimited line count that the label
 * uses, so a table can size a header before any view exists. The label is created on first
 * request, and the content view joins the hierarchy during layout.
 */
#include "platform/ui/table_view_header_footer_view.hpp"

#include <algorithm>

#include "platform/graphics/text_layout.hpp"

namespace platform::ui {

TableViewHeaderFooterView::TableViewHeaderFooterView(std::optional<std::string> reuseIdentifier)
    : View(graphics::Rect(0, 0, 320, 28)),
      reuseIdentifier_(std::move(reuseIdentifier)),
      contentView_(std::make_shared<View>()) {}

namespace {

constexpr double kTitleInset = 16;
constexpr double kTitleFontSize = 13;

}  // namespace

// The title is inset 16 on each side and clamped at zero. A 320-wide table gives 288, and a
// 20-wide one gives 0.
double TableViewHeaderFooterView::titleWidth(double tableWidth) {
    return std::max(0.0, tableWidth - 2 * kTitleInset);
}

double TableViewHeaderFooterView::titleHeight(const std::string& title, double width) {
    graphics::TextLayoutOptions o;
    o.font = graphics::Font::systemFont(kTitleFontSize);
    o.numberOfLines = 0;
    return graphics::TextLayout::measure(graphics::AttributedString(title), o, width).height;
}

// The label is created on the first call, styled to match what titleHeight measures, and added to
// the content view. A layout pass is requested so the new label gets a frame.
std::shared_ptr<Label> TableViewHeaderFooterView::textLabel() {
    if (!textLabel_) {
        textLabel_ = std::make_shared<Label>();
        textLabel_->setFont(graphics::Font::systemFont(kTitleFontSize));
        textLabel_->setNumberOfLines(0);
        textLabel_->setTextColor(graphics::Color::secondaryLabel());
        contentView_->addSubview(textLabel_);
        setNeedsLayout();
    }
    return textLabel_;
}

void TableViewHeaderFooterView::layoutSubviews() {
    // The content view is inserted at index 0 so it stays beneath any other subviews. The check
    // keeps it from being reinserted on every pass.
    if (contentView_->superview().get() != this) {
        insertSubview(contentView_, 0);
    }
    // The title and what a header holds stay clear of a turned phone's sensor housing.
    contentView_->setFrame(boundsBetweenSafeSides());
    if (textLabel_) {
        const graphics::Rect b = contentView_->bounds();
        const double width = titleWidth(b.width());
        double height = b.height();
        double top = 0;
        // At top or bottom, the label takes its fitting height, capped at the bounds. Top places
        // it 6 below the top edge, and bottom places it 6 above the bottom edge but never above
        // zero. For bounds 40 tall and a 16-high title, top gives y 6 and bottom gives y 18.
        if (placement_ != TitlePlacement::centre) {
            height = std::min(b.height(), textLabel_->sizeThatFits({width, 0}).height);
            top = placement_ == TitlePlacement::top ? std::min(6.0, b.height() - height)
                                                    : std::max(0.0, b.height() - height - 6);
        }
        textLabel_->setFrame(graphics::Rect(kTitleInset, top, width, height));
    }
}

}  // namespace platform::ui
