#include "platform/ui/table_view_header_footer_view.hpp"

namespace platform::ui {

TableViewHeaderFooterView::TableViewHeaderFooterView(std::optional<std::string> reuseIdentifier)
    : View(graphics::Rect(0, 0, 320, 28)),
      reuseIdentifier_(std::move(reuseIdentifier)),
      contentView_(std::make_shared<View>()) {}

std::shared_ptr<Label> TableViewHeaderFooterView::textLabel() {
    if (!textLabel_) {
        textLabel_ = std::make_shared<Label>();
        textLabel_->setFont(graphics::Font::systemFont(13));
        textLabel_->setTextColor(graphics::Color::secondaryLabel());
        contentView_->addSubview(textLabel_);
        setNeedsLayout();
    }
    return textLabel_;
}

void TableViewHeaderFooterView::layoutSubviews() {
    if (contentView_->superview().get() != this) {
        insertSubview(contentView_, 0);
    }
    contentView_->setFrame(bounds());
    if (textLabel_) {
        const graphics::Rect b = contentView_->bounds();
        textLabel_->setFrame(graphics::Rect(16, 0, std::max(0.0, b.width() - 32), b.height()));
    }
}

}  // namespace platform::ui
