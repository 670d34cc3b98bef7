#pragma once

#include <memory>
#include <optional>
#include <string>

#include "model/tsunami_statement.hpp"
#include "platform/ui/table_view_cell.hpp"

namespace riri {

/// The row of one tsunami statement: its place over its source and category.
class TsunamiCell : public platform::ui::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "tsunamiCell";
    explicit TsunamiCell(platform::ui::TableViewCellStyle style = {},
                         std::optional<std::string> reuseIdentifier = kReuseIdentifier);

    std::shared_ptr<const TsunamiStatement> tsunami;
    virtual void configure(const TsunamiStatement& statement);
};

}  // namespace riri
