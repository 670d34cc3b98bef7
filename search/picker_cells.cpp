/*
 * Builds the three row types of the filter pickers in code. Each constructor places its labels,
 * and the country flag, at fixed frames inside the content view, then calls awakeFromNib to apply
 * the named colours. The agency and country rows widen their labels in layoutSubviews, so the text
 * reaches the trailing edge whatever width the table is given. The continent row keeps its fixed
 * 280-point label.
 */
#include "search/picker_cells.hpp"

#include <algorithm>

#include "platform/graphics/color.hpp"
#include "platform/graphics/font.hpp"
#include "search/picker_styling.hpp"

namespace riri {

namespace graphics = platform::graphics;
namespace ui = platform::ui;

namespace {

// Creates a label at the given frame and adds it to parent; the cell keeps the returned pointer so
// it can fill and lay out the label later.
std::shared_ptr<ui::Label> makeLabel(ui::View& parent, graphics::Rect frame) {
    auto label = std::make_shared<ui::Label>(frame);
    parent.addSubview(label);
    return label;
}

/// Keeps the label's start and lets it run to the row's end, less the usual margin.
void stretchToTrailingEdge(ui::Label& label, const ui::View& content) {
    constexpr double kTrailing = 16;
    auto frame = label.frame();
    // For a 375-point content view and a label starting at 16, the width is 375 − 16 − 16 = 343; a
    // label starting beyond the margin gets zero width rather than a negative one.
    frame.size.width = std::max(0.0, content.bounds().width() - kTrailing - frame.minX());
    label.setFrame(frame);
}

}  // namespace

ContinentCell::ContinentCell(ui::TableViewCellStyle style,
                             std::optional<std::string> reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    name = makeLabel(*contentView(), graphics::Rect(16, 11, 280, 22));
    awakeFromNib();
}

void ContinentCell::awakeFromNib() {
    setNamedLabelColor(*name, "darkLabel");
    setTintColor(graphics::Color::named("controlsTint"));
}

AgencyCell::AgencyCell(ui::TableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    agency_name = makeLabel(*contentView(), graphics::Rect(16, 4, 280, 20));
    agency_description = makeLabel(*contentView(), graphics::Rect(16, 24, 280, 16));
    // The full name is the smaller line under the code, whole within the row's height.
    agency_description->setFont(graphics::Font::systemFont(14));
    // A few institutes' full names are longer than any row; the code above names them whole.
    agency_description->setTruncatesDeliberately(true);
    awakeFromNib();
}

void AgencyCell::awakeFromNib() {
    setBackgroundColor(graphics::Color::systemBackground());
    setNamedLabelColor(*agency_name, "darkLabel");
    setNamedLabelColor(*agency_description, "darkLabelSecondary");
}

void AgencyCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    stretchToTrailingEdge(*agency_name, *contentView());
    stretchToTrailingEdge(*agency_description, *contentView());
    auto frame = agency_description->frame();
    // The height only grows: a description whose text needs more than its 16 points is made tall
    // enough to fit, and a shorter one keeps 16.
    frame.size.height = std::max(frame.height(), agency_description->naturalTextSize().height);
    agency_description->setFrame(frame);
}

CountryCell::CountryCell(ui::TableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    country_flag = std::make_shared<ui::ImageView>(graphics::Rect(16, 16, 16, 11));
    contentView()->addSubview(country_flag);
    country_name = makeLabel(*contentView(), graphics::Rect(44, 11, 250, 22));
    awakeFromNib();
}

void CountryCell::awakeFromNib() {
    setBackgroundColor(graphics::Color::systemBackground());
    setNamedLabelColor(*country_name, "darkLabel");
    setTintColor(graphics::Color::named("controlsTint"));
}

void CountryCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    stretchToTrailingEdge(*country_name, *contentView());
}

}  // namespace riri
