#include "lists/tsunami_cell.hpp"

namespace riri {

namespace ui = platform::ui;

TsunamiCell::TsunamiCell(ui::TableViewCellStyle, std::optional<std::string> reuseIdentifier)
    : TableViewCell(ui::TableViewCellStyle::subtitle, std::move(reuseIdentifier)) {
    setFrame(platform::graphics::Rect(0, 0, 320, 50));
}

void TsunamiCell::configure(const TsunamiStatement& statement) {
    textLabel()->setText(statement.title());
    detailTextLabel()->setText(statement.subtitle());
}

}  // namespace riri
