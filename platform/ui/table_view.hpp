#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/index_path.hpp"
#include "platform/ui/refresh_control.hpp"
#include "platform/ui/scroll_view.hpp"
#include "platform/ui/table_row_swipe.hpp"
#include "platform/ui/table_view_cell.hpp"
#include "platform/ui/table_view_data_source.hpp"
#include "platform/ui/table_view_delegate.hpp"
#include "platform/ui/table_view_header_footer_view.hpp"

namespace platform::ui {

class ViewController;

enum class TableViewStyle { plain, grouped, insetGrouped };
enum class TableViewScrollPosition { none, top, middle, bottom };
enum class TableViewSeparatorStyle { none, singleLine };

/// Rows in sections from a data source, laid out top to bottom; the rows that fall in the
/// visible rectangle (the bounds at the content offset) get cells, which leave for the
/// reuse pools when they scroll away. Rows are laid out on the first layout or query after
/// reloadData(). Selecting in code tells the delegate nothing; tapRow() acts as the user.
class TableView : public ScrollView {
  public:
    static constexpr double automaticDimension = -1;

    using CellFactory =
        std::function<std::shared_ptr<TableViewCell>(const std::string& identifier)>;
    using HeaderFooterFactory =
        std::function<std::shared_ptr<TableViewHeaderFooterView>(const std::string& identifier)>;

    explicit TableView(const graphics::Rect& frame = graphics::Rect(),
                       TableViewStyle style = TableViewStyle::plain);

    TableViewStyle style() const { return style_; }

    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<TableViewDataSource> source);
    std::shared_ptr<TableViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

    // Reuse ------------------------------------------------------------------------
    /// Registers how to make cells of an identifier (a prototype cell or a cell class).
    void registerCell(const std::string& identifier, CellFactory factory);
    /// Registers cells of a class made with (style, identifier).
    template <class Cell>
    void registerCellClass(const std::string& identifier,
                           TableViewCellStyle style = TableViewCellStyle::defaultStyle) {
        registerCell(identifier,
                     [style](const std::string& id) { return std::make_shared<Cell>(style, id); });
    }
    void registerHeaderFooter(const std::string& identifier, HeaderFooterFactory factory);
    /// A cell from the reuse pool, else a new registered one; null when neither exists.
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier);
    /// As above for a row; an identifier that was never registered is a programming error
    /// (std::logic_error), as the platform treats it.
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier,
                                                       const IndexPath& indexPath);
    std::shared_ptr<TableViewHeaderFooterView> dequeueReusableHeaderFooterView(
        const std::string& identifier);
    /// Number of cells made by the registered factories (tests of reuse).
    std::size_t cellsCreated() const { return cellsCreated_; }

    // Data -------------------------------------------------------------------------
    /// Forgets the layout; cells go back to the pools and rows are asked for again.
    void reloadData();
    void reloadSections(const std::vector<std::size_t>& sections);
    void reloadRows(const std::vector<IndexPath>& rows);
    void insertRows(const std::vector<IndexPath>& rows);
    void deleteRows(const std::vector<IndexPath>& rows);
    void insertSections(const std::vector<std::size_t>& sections);
    void deleteSections(const std::vector<std::size_t>& sections);
    void beginUpdates() {}
    void endUpdates() { reloadData(); }
    void performBatchUpdates(const std::function<void()>& updates,
                             const std::function<void(bool)>& completion = {});
    std::size_t numberOfSections();
    std::size_t numberOfRows(std::size_t section);
    /// Times the data source was asked for all rows (reloads that ran).
    int reloadCount() const { return reloadCount_; }

    // Geometry ---------------------------------------------------------------------
    double rowHeight = 44;
    double sectionHeaderHeight = automaticDimension;
    double sectionFooterHeight = automaticDimension;
    double estimatedRowHeight = 44;
    double sectionHeaderTopPadding = 0;
    TableViewSeparatorStyle separatorStyle = TableViewSeparatorStyle::singleLine;
    std::optional<graphics::Color> separatorColor;
    graphics::EdgeInsets separatorInset{0, 16, 0, 0};
    const std::shared_ptr<View>& tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);
    const std::shared_ptr<RefreshControl>& refreshControl() const { return refreshControl_; }
    void setRefreshControl(std::shared_ptr<RefreshControl> control);

    graphics::Rect rectForRow(const IndexPath& indexPath);
    graphics::Rect rectForHeader(std::size_t section);
    graphics::Rect rectForFooter(std::size_t section);
    graphics::Rect rectForSection(std::size_t section);
    std::optional<IndexPath> indexPathForRow(graphics::Point point);
    void scrollToRow(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);

    // Cells on show ------------------------------------------------------------------
    std::vector<std::shared_ptr<TableViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    /// The cell of a row on show; null otherwise.
    std::shared_ptr<TableViewCell> cellForRow(const IndexPath& indexPath);
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell);
    std::shared_ptr<View> headerView(std::size_t section);
    std::shared_ptr<View> footerView(std::size_t section);

    // Selection --------------------------------------------------------------------
    bool allowsSelection = true;
    bool allowsMultipleSelection = false;
    void selectRow(const std::optional<IndexPath>& indexPath, bool animated,
                   TableViewScrollPosition position = TableViewScrollPosition::none);
    void deselectRow(const IndexPath& indexPath, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const;
    /// Acts as the user's tap on a row: asks willSelectRow, selects and tells didSelectRow
    /// (with multiple selection, a selected row is deselected). Returns whether a row was
    /// selected.
    bool tapRow(const IndexPath& indexPath);
    /// Acts as the user's long press on a row: the delegate's context menu, if any, with its
    /// preview made (`preview`, when given, receives it).
    std::shared_ptr<ContextMenuConfiguration> userLongPressRow(
        const IndexPath& indexPath, std::shared_ptr<ViewController>* preview = nullptr);
    /// Acts as the user's long press and then a tap on the preview: the delegate commits it
    /// and the animations it added run. False when the row offers no menu.
    bool userCommitPreview(const IndexPath& indexPath);
    /// Acts as the user's tap on a row's detail accessory.
    void tapAccessoryButton(const IndexPath& indexPath);

    // Editing ----------------------------------------------------------------------
    bool isEditing() const { return editing_; }
    void setEditing(bool editing, bool animated = false);
    /// The trailing actions a leftward drag on a row reveals: none unless the data source
    /// lets the row be edited; the delegate's, else for a row whose editing style is delete
    /// a "Delete" that commits the deletion; none when that leaves no action.
    std::shared_ptr<SwipeActionsConfiguration> trailingSwipeActions(const IndexPath& indexPath);
    /// The row whose trailing actions are on show (or being dragged out), if any.
    const std::optional<IndexPath>& swipedRow() const { return swipe_.row(); }

    void layoutSubviews() override;
    /// A sideways drag that starts on a row swipes it (see TableRowSwipe); any other drag
    /// scrolls, and hides the actions of a swiped row.
    bool pointerDragBegan(graphics::Point startInView, graphics::Point translation) override;
    bool pointerDragged(graphics::Point delta) override;
    /// A pointer drag that pulled the top down by the refresh control's height or more
    /// pulls the refresh control, as the user's finger does.
    void pointerDragEnded() override;
    /// While a row shows its actions, a touch anywhere else in the table only hides them.
    std::shared_ptr<View> hitTest(graphics::Point point) override;
    /// A touch on a row selects it when the finger lifts there (a drag scrolls instead).
    bool touchBegan(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled() override;
    /// A long press on a row presents the row's context menu, as its delegate configures it.
    bool beginContextMenu(graphics::Point locationInView) override;
    void draw(graphics::GraphicsContext& context, const graphics::Rect& rect) override;
    void describe(ViewDescription& out) const override;

  protected:
    bool contentFollowsPull() const override;

  private:
    /// Puts the refresh control above the content, shown while pulled or refreshing; while
    /// it refreshes the top inset grows by its height, so the list rests below it.
    void placeRefreshControl();

    struct SectionLayout {
        double top = 0;
        double headerHeight = 0;
        std::optional<std::string> headerTitle;
        std::optional<std::string> footerTitle;
        std::vector<double> rowTops;
        std::vector<double> rowHeights;
        double footerTop = 0;
        double footerHeight = 0;
        double bottom = 0;
        /// The first row that may reach below `y`: rows lie one after another, so the rows
        /// before it end at `y` or above. A frame of a long list looks only at the rows near
        /// the view, not at all of them.
        std::size_t firstRowEndingBelow(double y) const;
    };

    void ensureLayout();
    void computeLayout();
    void updateVisible();
    void recycle(const std::shared_ptr<TableViewCell>& cell);
    bool validRow(const IndexPath& indexPath);
    std::shared_ptr<View> makeHeaderFooter(std::size_t section, bool header);

    TableViewStyle style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> delegate_;
    std::map<std::string, CellFactory> cellFactories_;
    std::map<std::string, HeaderFooterFactory> headerFactories_;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> cellPool_;
    std::map<std::string, std::vector<std::shared_ptr<TableViewHeaderFooterView>>> headerPool_;
    std::size_t cellsCreated_ = 0;

    bool layoutValid_ = false;
    int reloadCount_ = 0;
    std::vector<SectionLayout> sections_;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
    std::map<std::size_t, std::shared_ptr<View>> headers_;
    std::map<std::size_t, std::shared_ptr<View>> footers_;
    std::set<IndexPath> selected_;
    bool editing_ = false;

    std::shared_ptr<View> tableHeaderView_;
    std::shared_ptr<View> tableFooterView_;
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<RefreshControl> refreshControl_;
    bool refreshInsetAdded_ = false;
    std::optional<IndexPath> touchedRow_;
    TableRowSwipe swipe_{*this};
    bool swipeDragging_ = false;
    bool touchHidesSwipe_ = false;
};

}  // namespace platform::ui
