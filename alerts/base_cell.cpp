#include "alerts/base_cell.hpp"

#include "platform/graphics/color.hpp"

namespace riri {

BaseCell::BaseCell(platform::ui::TableViewCellStyle style,
                   std::optional<std::string> reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {}

void BaseCell::awakeFromNib() {
    setBackgroundColor(platform::graphics::Color::systemBackground());
}

}  // namespace riri
