#include "lists/event_cell.hpp"

#include "model/ui/magnitude_color.hpp"

namespace riri {

namespace ui = platform::ui;

EventCell::EventCell(ui::TableViewCellStyle, std::optional<std::string> reuseIdentifier)
    : TableViewCell(ui::TableViewCellStyle::subtitle, std::move(reuseIdentifier)) {
    setFrame(platform::graphics::Rect(0, 0, 320, 50));
}

void EventCell::configure(const INGVEvent& shown) {
    textLabel()->setText(shown.title());
    textLabel()->setTextColor(magnitudeColor(shown.magnitude));
    detailTextLabel()->setText(shown.subtitle());
}

}  // namespace riri
