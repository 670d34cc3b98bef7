/*
 * Builds a controller that owns a table view and answers for it as both its data source and its
 * delegate. The table is made lazily: tableView() goes through loadViewIfNeeded to loadView, which
 * sizes the table to the main screen and hands it this controller through shared_from_this. The
 * controller must therefore already be held by a shared_ptr when its view loads. Once static
 * sections are set, they supply the section count, the row counts, the cells and the titles; any
 * section or row outside them counts as zero, null or untitled.
 */
#include "platform/ui/table_view_controller.hpp"

#include "platform/graphics/screen.hpp"

namespace platform::ui {

TableViewController::TableViewController(TableViewStyle style) : style_(style) {}

std::shared_ptr<TableView> TableViewController::tableView() {
    loadViewIfNeeded();
    return tableView_;
}

// shared_from_this needs an existing owning shared_ptr to this controller. Both casts succeed
// because the class derives from both interfaces.
void TableViewController::loadView() {
    tableView_ = std::make_shared<TableView>(graphics::Screen::main().bounds, style_);
    setView(tableView_);
    auto self = shared_from_this();
    tableView_->setDataSource(std::dynamic_pointer_cast<TableViewDataSource>(self));
    tableView_->setDelegate(std::dynamic_pointer_cast<TableViewDelegate>(self));
}

// With the flag on, each selected row is deselected with animation. Before the view loads, there
// is no table and nothing is cleared.
void TableViewController::viewWillAppear(bool) {
    if (clearsSelectionOnViewWillAppear && tableView_) {
        for (const auto& path : tableView_->indexPathsForSelectedRows()) {
            tableView_->deselectRow(path, true);
        }
    }
}

// Each non-null cell is marked static so the table never reuses it for another row. A reload
// happens only if the table already exists.
void TableViewController::setStaticSections(std::vector<StaticTableSection> sections) {
    staticSections_ = std::move(sections);
    for (auto& section : staticSections_) {
        for (auto& cell : section.cells) {
            if (cell) {
                cell->setStatic(true);
            }
        }
    }
    if (tableView_) {
        tableView_->reloadData();
    }
}

// Both indices are bounds-checked, so a stale path gives null instead of reading past a vector.
// For example, row 3 of a section with 2 cells gives null.
std::shared_ptr<TableViewCell> TableViewController::staticCell(const IndexPath& p) const {
    if (p.section < staticSections_.size() && p.row < staticSections_[p.section].cells.size()) {
        return staticSections_[p.section].cells[p.row];
    }
    return nullptr;
}

std::size_t TableViewController::numberOfSections(TableView&) {
    return staticSections_.size();
}

std::size_t TableViewController::numberOfRows(TableView&, std::size_t section) {
    return section < staticSections_.size() ? staticSections_[section].cells.size() : 0;
}

std::shared_ptr<TableViewCell> TableViewController::cellForRow(TableView&, const IndexPath& p) {
    return staticCell(p);
}

std::optional<std::string> TableViewController::titleForHeader(TableView&, std::size_t section) {
    return section < staticSections_.size() ? staticSections_[section].headerTitle : std::nullopt;
}

std::optional<std::string> TableViewController::titleForFooter(TableView&, std::size_t section) {
    return section < staticSections_.size() ? staticSections_[section].footerTitle : std::nullopt;
}

}  // namespace platform::ui
