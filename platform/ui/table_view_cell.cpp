/*
 * Implements a table row cell: a content view holds a text label, detail label and image view,
 * each made on first request, beside an optional accessory view or a drawn accessory glyph, over
 * optional normal and selected background views. Each getter that makes a part adds it to the
 * content view and marks the cell for layout. layoutSubviews then puts the accessory at the
 * trailing safe edge, narrows the content view by its width, and places the image and labels by
 * the cell style. draw paints the selection tint and the accessory glyph; describe reports the
 * reuse identifier, accessory, selection and selection style.
 */
#include "platform/ui/table_view_cell.hpp"

#include "platform/graphics/graphics_context.hpp"

namespace platform::ui {
namespace {

// Gives describe the name of an accessory type; the return after the switch covers a value that
// matches none of the listed cases.
const char* accessoryName(TableViewCellAccessoryType type) {
    switch (type) {
        case TableViewCellAccessoryType::none:
            return "none";
        case TableViewCellAccessoryType::disclosureIndicator:
            return "disclosureIndicator";
        case TableViewCellAccessoryType::detailDisclosureButton:
            return "detailDisclosureButton";
        case TableViewCellAccessoryType::checkmark:
            return "checkmark";
        case TableViewCellAccessoryType::detailButton:
            return "detailButton";
    }
    return "none";
}

// Width the content view gives up when a built-in accessory type is set and there is no accessory
// view; draw puts the glyph inside this band at the trailing safe edge.
constexpr double kAccessoryWidth = 34;

/// The row's content: its title stands alone or above a subtitle as the subtitle has text, so
/// the row lays out again when a label's text comes or goes.
class CellContentView : public View {
  public:
    using View::View;
    // When a label's content changes, the view holding this content view lays out again, so in the
    // subtitle style the title can take the full height once the detail text becomes empty.
    void subviewContentChanged() override {
        if (auto cell = superview()) {
            cell->setNeedsLayout();
        }
    }
};

}  // namespace

// Starts at 320 by 44 with a content view of the same size; layoutSubviews later fits the content
// view to the cell's bounds.
TableViewCell::TableViewCell(TableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : View(graphics::Rect(0, 0, 320, 44)),
      style_(style),
      reuseIdentifier_(std::move(reuseIdentifier)),
      contentView_(std::make_shared<CellContentView>(graphics::Rect(0, 0, 320, 44))) {
    setBackgroundColor(graphics::Color::systemBackground());
    addSubview(contentView_);
}

// The first call makes a label with a 17-point system font, adds it to the content view and asks
// for layout so it gets a frame; later calls return the same label.
std::shared_ptr<Label> TableViewCell::textLabel() {
    if (!textLabel_) {
        textLabel_ = std::make_shared<Label>();
        textLabel_->setFont(graphics::Font::systemFont(17));
        contentView_->addSubview(textLabel_);
        setNeedsLayout();
    }
    return textLabel_;
}

// The default style never has a detail label and returns null on every call. Subtitle uses
// 12-point text in the label color; value1 and value2 use 17-point text in the secondary label
// color, and value1 aligns it right.
std::shared_ptr<Label> TableViewCell::detailTextLabel() {
    if (style_ == TableViewCellStyle::defaultStyle) {
        return nullptr;
    }
    if (!detailTextLabel_) {
        detailTextLabel_ = std::make_shared<Label>();
        const bool subtitle = style_ == TableViewCellStyle::subtitle;
        detailTextLabel_->setFont(graphics::Font::systemFont(subtitle ? 12 : 17));
        detailTextLabel_->setTextColor(subtitle ? graphics::Color::label()
                                                : graphics::Color::secondaryLabel());
        if (style_ == TableViewCellStyle::value1) {
            detailTextLabel_->setTextAlignment(graphics::TextAlignment::right);
        }
        contentView_->addSubview(detailTextLabel_);
        setNeedsLayout();
    }
    return detailTextLabel_;
}

// Layout frames this view only while it holds an image; without one, text starts at the plain
// leading inset.
std::shared_ptr<ImageView> TableViewCell::imageView() {
    if (!imageView_) {
        imageView_ = std::make_shared<ImageView>();
        imageView_->setContentMode(ContentMode::center);
        contentView_->addSubview(imageView_);
        setNeedsLayout();
    }
    return imageView_;
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
    accessoryType_ = type;
    setNeedsLayout();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
    replacePart(accessoryView_, std::move(view));
    setNeedsLayout();
}

// The animated flag is ignored. The text label shows highlighted only when selected and the
// selection style is not none; a redraw follows because draw paints the selection tint.
void TableViewCell::setSelected(bool selected, bool) {
    selected_ = selected;
    if (textLabel_) {
        textLabel_->setHighlighted(selected &&
                                   selectionStyle_ != TableViewCellSelectionStyle::none);
    }
    setNeedsDisplay();
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
    highlighted_ = highlighted;
    setNeedsDisplay();
}

// Index 0 keeps the background behind the content view; pinning makes it fill the cell.
void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
    replacePart(backgroundView_, std::move(view), 0);
    if (backgroundView_) {
        backgroundView_->pinToSuperview();
    }
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
    // Goes just above the background view when there is one, otherwise at the bottom, so both
    // backgrounds stay behind the content view.
    replacePart(selectedBackgroundView_, std::move(view), backgroundView_ ? 1U : 0U);
    if (selectedBackgroundView_) {
        selectedBackgroundView_->pinToSuperview();
    }
}

void TableViewCell::layoutSubviews() {
    if (selectedBackgroundView_) {
        // The selected background shows while the cell is selected or highlighted.
        selectedBackgroundView_->setHidden(!selected_ && !highlighted_);
    }
    // The background spans the row; what it holds stays clear of a turned phone's sensor
    // housing and rounded corners.
    const graphics::Rect b = boundsBetweenSafeSides();
    double accessory = 0;
    // An accessory view keeps its own size, centered vertically, 16 points in from the trailing
    // safe edge. Example: a 24-wide view in safe bounds 0 to 320 sits at x 280, and the content
    // view becomes 280 wide.
    if (accessoryView_) {
        const graphics::Rect a = accessoryView_->frame();
        accessory = a.width() + 16;
        accessoryView_->setFrame(graphics::Rect(b.maxX() - a.width() - 16,
                                                b.midY() - a.height() / 2, a.width(), a.height()));
    } else if (accessoryType_ != TableViewCellAccessoryType::none) {
        accessory = kAccessoryWidth;
    }
    contentView_->setFrame(
        graphics::Rect(b.x(), b.y(), std::max(0.0, b.width() - accessory), b.height()));
    const graphics::Rect c = contentView_->bounds();
    // Text starts 16 points in plus 10 per indentation level: level 2 gives 36, and a 30-wide
    // image then moves the text to 36 + 30 + 16 = 82.
    double x = 16 + 10.0 * indentationLevel;
    if (imageView_ && imageView_->image()) {
        const graphics::Size s = imageView_->image()->size();
        imageView_->setFrame(graphics::Rect(x, c.midY() - s.height / 2, s.width, s.height));
        x += s.width + 16;
    }
    const double width = std::max(0.0, c.width() - x - 16);
    const bool hasDetail =
        detailTextLabel_ && detailTextLabel_->text() && !detailTextLabel_->text()->empty();
    // Subtitle: the title takes 55% of the height when the detail has text, else all of it. Value1
    // and value2 split the width at 55% or 30%; the detail starts 6 after the split. Example:
    // width 288 in value1 splits at 158.4, so the detail gets 123.6.
    switch (style_) {
        case TableViewCellStyle::subtitle:
            if (textLabel_) {
                const double h = hasDetail ? c.height() * 0.55 : c.height();
                textLabel_->setFrame(graphics::Rect(x, 0, width, h));
            }
            if (detailTextLabel_) {
                detailTextLabel_->setFrame(
                    graphics::Rect(x, c.height() * 0.5, width, c.height() * 0.4));
            }
            break;
        case TableViewCellStyle::value1:
        case TableViewCellStyle::value2: {
            const double split = style_ == TableViewCellStyle::value2 ? width * 0.3 : width * 0.55;
            if (textLabel_) {
                textLabel_->setFrame(graphics::Rect(x, 0, split, c.height()));
            }
            if (detailTextLabel_) {
                detailTextLabel_->setFrame(
                    graphics::Rect(x + split + 6, 0, std::max(0.0, width - split - 6), c.height()));
            }
            break;
        }
        case TableViewCellStyle::defaultStyle:
            if (textLabel_) {
                textLabel_->setFrame(graphics::Rect(x, 0, width, c.height()));
            }
            break;
    }
}

void TableViewCell::draw(graphics::GraphicsContext& context, const graphics::Rect&) {
    const graphics::Rect b = bounds();
    // The gray tint shows only when no selected background view is set, since that view already
    // marks the selected state.
    if ((selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::none &&
        !selectedBackgroundView_) {
        context.setFillColor(graphics::Color::systemGray().withAlphaComponent(0.25));
        context.fillRect(b);
    }
    // A custom accessory view replaces the drawn glyph entirely.
    if (accessoryView_) {
        return;
    }
    // The glyph starts 24 points left of the trailing safe edge (34 minus 10), inside the band
    // layout reserved.
    const double x = boundsBetweenSafeSides().maxX() - kAccessoryWidth + 10;
    const double y = b.midY();
    context.setLineWidth(2);
    context.setLineCap(graphics::LineCap::round);
    context.setLineJoin(graphics::LineJoin::round);
    switch (accessoryType_) {
        case TableViewCellAccessoryType::disclosureIndicator:
            context.setStrokeColor(graphics::Color::systemGray());
            context.beginPath();
            context.moveTo({x + 4, y - 6});
            context.addLineTo({x + 10, y});
            context.addLineTo({x + 4, y + 6});
            context.strokePath();
            break;
        case TableViewCellAccessoryType::checkmark:
            context.setStrokeColor(tintColor());
            context.beginPath();
            context.moveTo({x, y});
            context.addLineTo({x + 5, y + 5});
            context.addLineTo({x + 14, y - 6});
            context.strokePath();
            break;
        // Both detail types draw the same 20-point circle with an "i" in the tint color.
        case TableViewCellAccessoryType::detailButton:
        case TableViewCellAccessoryType::detailDisclosureButton:
            context.setStrokeColor(tintColor());
            context.setLineWidth(1.5);
            context.strokeEllipse(graphics::Rect(x - 2, y - 10, 20, 20));
            context.drawText("i", graphics::Rect(x - 2, y - 10, 20, 20),
                             graphics::Font::systemFont(13, graphics::FontWeight::semibold),
                             tintColor(), graphics::TextAlignment::center);
            break;
        case TableViewCellAccessoryType::none:
            break;
    }
}

// Only settings that differ from the defaults are added: the identifier when set, an accessory
// other than none, selected when true, and a selection style of none.
void TableViewCell::describe(ViewDescription& out) const {
    View::describe(out);
    if (reuseIdentifier_) {
        out.set("reuseIdentifier", *reuseIdentifier_);
    }
    if (accessoryType_ != TableViewCellAccessoryType::none) {
        out.set("accessoryType", accessoryName(accessoryType_));
    }
    if (selected_) {
        out.set("selected", true);
    }
    if (selectionStyle_ == TableViewCellSelectionStyle::none) {
        out.set("selectionStyle", "none");
    }
}

}  // namespace platform::ui
