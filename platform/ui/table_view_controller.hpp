#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/table_view.hpp"
#include "platform/ui/view_controller.hpp"

namespace platform::ui {

/// A section of a static table: its cells, made once, and its titles.
struct StaticTableSection {
    std::optional<std::string> headerTitle;
    std::optional<std::string> footerTitle;
    std::vector<std::shared_ptr<TableViewCell>> cells;
};

/// A controller whose view is a table and which is its data source and delegate. With
/// static sections set, the default answers come from them (a static table); subclasses
/// override the answers they change and call these for the rest.
class TableViewController : public ViewController,
                            public TableViewDataSource,
                            public TableViewDelegate {
  public:
    explicit TableViewController(TableViewStyle style = TableViewStyle::plain);

    std::shared_ptr<TableView> tableView();
    bool clearsSelectionOnViewWillAppear = true;

    const std::vector<StaticTableSection>& staticSections() const { return staticSections_; }
    /// Makes the table static: the cells are marked static (never reused).
    void setStaticSections(std::vector<StaticTableSection> sections);
    /// The static cell of a row; null outside the static sections.
    std::shared_ptr<TableViewCell> staticCell(const IndexPath& indexPath) const;

    void loadView() override;
    void viewWillAppear(bool animated) override;

    std::size_t numberOfSections(TableView&) override;
    std::size_t numberOfRows(TableView&, std::size_t section) override;
    std::shared_ptr<TableViewCell> cellForRow(TableView&, const IndexPath&) override;
    std::optional<std::string> titleForHeader(TableView&, std::size_t section) override;
    std::optional<std::string> titleForFooter(TableView&, std::size_t section) override;

  private:
    TableViewStyle style_;
    std::shared_ptr<TableView> tableView_;
    std::vector<StaticTableSection> staticSections_;
};

}  // namespace platform::ui
