#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/table_view_cell.hpp"

namespace riri {

/// A table cell of the interface resources that hosts one view of its own.
class AdCell : public platform::ui::TableViewCell {
  public:
    explicit AdCell(
        platform::ui::TableViewCellStyle style = platform::ui::TableViewCellStyle::defaultStyle,
        std::optional<std::string> reuseIdentifier = std::nullopt)
        : TableViewCell(style, std::move(reuseIdentifier)) {}

    /// The hosted view (outlet; held weakly, absent at first).
    std::weak_ptr<platform::ui::View> theView;
};

}  // namespace riri
