/*
 * Builds two special list rows in code: the load-more row, with an icon, a label and a spinner
 * over a flat background, and the empty-result row, with one centred label. Each constructor lays
 * out fixed frames for a 320-point-wide cell, adds the views to the content view, and then calls
 * its own awakeFromNib, which applies the named colours or the text.
 */
#include "lists/list_cells.hpp"

#include "platform/core/string_table.hpp"
#include "platform/graphics/color.hpp"
#include "platform/graphics/image.hpp"

namespace riri {

namespace graphics = platform::graphics;
namespace ui = platform::ui;

void setNamedTextColor(ui::Label& label, const char* colorName) {
    // A colour missing from the catalogue leaves the label's current colour in place.
    if (auto color = graphics::Color::named(colorName)) {
        label.setTextColor(*color);
    }
}

LoadMoreCell::LoadMoreCell(ui::TableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)),
      activity(std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::medium)),
      cellBgView(std::make_shared<UIViewWithGradient>(graphics::Rect(0, 0, 320, 50))),
      label(std::make_shared<ui::Label>()),
      downloadView(std::make_shared<ui::ImageView>(graphics::Image::named("download"))) {
    setFrame(graphics::Rect(0, 0, 320, 50));
    // Only the background stretches with the cell; the icon, label and spinner keep their
    // left-anchored frames.
    cellBgView->setAutoresizingMask(ui::flexibleWidth | ui::flexibleHeight);
    contentView()->addSubview(cellBgView);
    downloadView->setFrame(graphics::Rect(16, 13, 24, 24));
    contentView()->addSubview(downloadView);
    label->setFrame(graphics::Rect(52, 14, 220, 22));
    label->setText(platform::core::localized("Load more"));
    contentView()->addSubview(label);
    activity->setFrame(graphics::Rect(280, 15, 20, 20));
    // The spinner stays hidden until the list starts it.
    activity->setHidesWhenStopped(true);
    contentView()->addSubview(activity);
    awakeFromNib();
}

void LoadMoreCell::awakeFromNib() {
    // The gradient is switched off so the row shows the flat eventCellBackground colour.
    cellBgView->setSkipGradient(true);
    cellBgView->setBackgroundColor(graphics::Color::named("eventCellBackground"));
    const auto themed = graphics::Color::named("themedLabel");
    if (themed) {
        label->setTextColor(*themed);
    }
    // The icon tint and the spinner colour receive the optional as it is, including when the
    // catalogue lacks the colour; only the label checks for it.
    downloadView->setTintColor(themed);
    activity->setColor(themed);
}

NoActivityCell::NoActivityCell(ui::TableViewCellStyle style,
                               std::optional<std::string> reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)), textView(std::make_shared<ui::Label>()) {
    setFrame(graphics::Rect(0, 0, 320, 200));
    textView->setFrame(graphics::Rect(16, 16, 288, 168));
    textView->setAutoresizingMask(ui::flexibleWidth);
    // Zero lines lets the text wrap onto as many lines as fit in the label's 168-point height.
    textView->setNumberOfLines(0);
    textView->setTextAlignment(graphics::TextAlignment::center);
    contentView()->addSubview(textView);
    awakeFromNib();
}

void NoActivityCell::awakeFromNib() {
    textView->setText(platform::core::localized("kNoActivityCell"));
}

}  // namespace riri
