#include "search/picker_cells.hpp"

#include "platform/graphics/color.hpp"
#include "search/picker_styling.hpp"

namespace riri {

namespace graphics = platform::graphics;
namespace ui = platform::ui;

namespace {

std::shared_ptr<ui::Label> makeLabel(ui::View& parent, graphics::Rect frame) {
    auto label = std::make_shared<ui::Label>(frame);
    parent.addSubview(label);
    return label;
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
    awakeFromNib();
}

void AgencyCell::awakeFromNib() {
    setBackgroundColor(graphics::Color::systemBackground());
    setNamedLabelColor(*agency_name, "darkLabel");
    setNamedLabelColor(*agency_description, "darkLabelSecondary");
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

}  // namespace riri
