#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/index_path.hpp"

namespace platform::ui {

class TableView;
class TableViewCell;

enum class TableViewCellEditingStyle { none, deleteStyle, insert };

/// Where a table's rows come from. Sections default to one; titles to none; rows are not
/// editable unless the source says so.
class TableViewDataSource {
  public:
    virtual ~TableViewDataSource() = default;
    virtual std::size_t numberOfSections(TableView&) { return 1; }
    virtual std::size_t numberOfRows(TableView&, std::size_t section) = 0;
    virtual std::shared_ptr<TableViewCell> cellForRow(TableView&, const IndexPath&) = 0;
    virtual std::optional<std::string> titleForHeader(TableView&, std::size_t) {
        return std::nullopt;
    }
    virtual std::optional<std::string> titleForFooter(TableView&, std::size_t) {
        return std::nullopt;
    }
    virtual bool canEditRow(TableView&, const IndexPath&) { return false; }
    virtual void commitEditing(TableView&, TableViewCellEditingStyle, const IndexPath&) {}
};

}  // namespace platform::ui
