/*
 * Gives settings rows the system background and builds static rows with a title label.
 */
#include "alerts/base_cell.hpp"

#include "alerts/settings_looks.hpp"
#include "platform/graphics/color.hpp"

namespace riri {

BaseCell::BaseCell(platform::ui::TableViewCellStyle style,
                   std::optional<std::string> reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {}

void BaseCell::awakeFromNib() {
    setBackgroundColor(platform::graphics::Color::systemBackground());
}

// The label has a fixed 300 by 22 frame at 16, 11. It is added to the content view and also stored
// in customCellTitle.
std::shared_ptr<BaseCell> makeTitledRow(const std::string& title, bool disclosure) {
    auto cell = std::make_shared<BaseCell>();
    auto label = std::make_shared<platform::ui::Label>(platform::graphics::Rect(16, 11, 300, 22));
    label->setText(title);
    setNamedColor(*label, "darkLabel");
    cell->contentView()->addSubview(label);
    cell->customCellTitle = label;
    if (disclosure) {
        cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::disclosureIndicator);
    }
    // The wake-up runs last, once the label and accessory are in place.
    cell->awakeFromNib();
    return cell;
}

}  // namespace riri
