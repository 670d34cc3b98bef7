#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/label.hpp"
#include "platform/ui/table_view_cell.hpp"

namespace riri {

/// The base of every settings row: the system background, and a title label that static
/// rows of other screens fill.
class BaseCell : public platform::ui::TableViewCell {
  public:
    explicit BaseCell(platform::ui::TableViewCellStyle style = {},
                      std::optional<std::string> reuseIdentifier = std::nullopt);

    std::weak_ptr<platform::ui::Label> customCellTitle;

    /// The set-up after the cell's parts exist.
    virtual void awakeFromNib();
};

/// A static settings row whose title label is its `customCellTitle`; a disclosure indicator
/// when the row leads to another screen.
std::shared_ptr<BaseCell> makeTitledRow(const std::string& title, bool disclosure = true);

}  // namespace riri
