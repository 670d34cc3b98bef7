// Tables: layout of sections and rows, visible cells and reuse, headers, selection by
// code and by the user, static cells.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/table_view.hpp"
#include "platform/ui/table_view_controller.hpp"
#include "ui_test_fixture.hpp"

namespace platform::ui {
namespace {

using testing::UiTest;

// Two sections, a–c and d–e. Only section 0 has a header, and section 1's rows are 80 high while
// the others take the default (44 in the layout test).
class Source : public TableViewDataSource, public TableViewDelegate {
  public:
    std::vector<std::vector<std::string>> sections{{"a", "b", "c"}, {"d", "e"}};
    std::vector<IndexPath> selected;
    // When set, willSelectRow hands back this path instead of the tapped one; refuse makes it
    // return none, so nothing is selected.
    std::optional<IndexPath> redirect;
    bool refuse = false;

    std::size_t numberOfSections(TableView&) override { return sections.size(); }
    std::size_t numberOfRows(TableView&, std::size_t s) override { return sections[s].size(); }
    std::shared_ptr<TableViewCell> cellForRow(TableView& table, const IndexPath& p) override {
        auto cell = table.dequeueReusableCell("Cell", p);
        cell->textLabel()->setText(sections[p.section][p.row]);
        return cell;
    }
    std::optional<std::string> titleForHeader(TableView&, std::size_t s) override {
        return s == 0 ? std::optional<std::string>("Today") : std::nullopt;
    }
    std::optional<double> heightForRow(TableView&, const IndexPath& p) override {
        return p.section == 1 ? std::optional<double>(80) : std::nullopt;
    }
    std::optional<IndexPath> willSelectRow(TableView&, const IndexPath& p) override {
        if (refuse) {
            return std::nullopt;
        }
        return redirect.value_or(p);
    }
    void didSelectRow(TableView&, const IndexPath& p) override { selected.push_back(p); }
};

class TableTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        table = std::make_shared<TableView>(graphics::Rect(0, 0, 320, 1000));
        // Cells dequeued as "Cell" are made in subtitle style.
        table->registerCellClass<TableViewCell>("Cell", TableViewCellStyle::subtitle);
        table->setDataSource(source);
        table->setDelegate(source);
    }
    std::shared_ptr<Source> source = std::make_shared<Source>();
    std::shared_ptr<TableView> table;
};

TEST_F(TableTest, SectionsRowsHeadersAndHeightsAreLaidOutTopDown) {
    EXPECT_EQ(table->numberOfSections(), 2u);
    EXPECT_EQ(table->numberOfRows(1), 2u);
    // Worked layout: the header spans 0–28 and row {0,0} 28–72. Section 0 ends at 28+3*44=160, and
    // section 1 starts there with no header, so the height is 160+2*80=320. The point at y 73
    // falls in row {0,1} (72–116).
    EXPECT_EQ(table->rectForHeader(0), graphics::Rect(0, 0, 320, 28));
    EXPECT_EQ(table->rectForRow({0, 0}), graphics::Rect(0, 28, 320, 44));
    EXPECT_EQ(table->rectForRow({1, 0}), graphics::Rect(0, 28 + 3 * 44, 320, 80));
    EXPECT_EQ(table->contentSize().height, 28 + 3 * 44 + 2 * 80);
    EXPECT_EQ(table->indexPathForRow({10, 28 + 44 + 1}), (IndexPath{0, 1}));
    // A section past the end gives an empty rect.
    EXPECT_EQ(table->rectForRow({5, 0}), graphics::Rect());

    // The 1000-point frame shows all five rows; cells[3] is the first row of section 1.
    auto cells = table->visibleCells();
    ASSERT_EQ(cells.size(), 5u);
    EXPECT_EQ(cells[3]->textLabel()->text(), "d");
    EXPECT_EQ(cells[3]->reuseIdentifier(), "Cell");
    EXPECT_EQ(table->indexPathForCell(*cells[3]), (IndexPath{1, 0}));
    auto header = std::dynamic_pointer_cast<TableViewHeaderFooterView>(table->headerView(0));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->textLabel()->text(), "Today");
    EXPECT_FALSE(table->headerView(1));
}

TEST_F(TableTest, OnlyRowsInTheVisibleRectGetCellsAndScrolledOffCellsAreReused) {
    // A 100-point frame shows the header (0–28), row 0 (28–72) and part of row 1 (72–116), so only
    // two cells are made.
    table->setFrame(graphics::Rect(0, 0, 320, 100));  // header and about two rows
    EXPECT_EQ(table->indexPathsForVisibleRows(), (std::vector<IndexPath>{{0, 0}, {0, 1}}));
    EXPECT_EQ(table->cellsCreated(), 2u);
    EXPECT_FALSE(table->cellForRow({1, 1}));

    // The view now spans 200–300: {1,0} covers 160–240 and {1,1} 240–320. Rows 0 and 1 left the
    // screen, so their two cells are reused and the count stays at 2.
    table->setContentOffset({0, 200});
    auto visible = table->indexPathsForVisibleRows();
    EXPECT_EQ(visible, (std::vector<IndexPath>{{1, 0}, {1, 1}}));
    EXPECT_EQ(table->cellsCreated(), 2u);  // both came back from the pool
    EXPECT_EQ(table->cellForRow({1, 1})->textLabel()->text(), "e");

    // A reload asks the source again.
    source->sections[1][1] = "changed";
    const int reloads = table->reloadCount();
    table->reloadData();
    EXPECT_EQ(table->cellForRow({1, 1})->textLabel()->text(), "changed");
    EXPECT_EQ(table->reloadCount(), reloads + 1);
}

/// One long section of rows of three heights, some of them empty.
class LongSource : public Source {
  public:
    // A single section of 1000 rows.
    LongSource() { sections = {std::vector<std::string>(1000, "row")}; }
    std::optional<std::string> titleForHeader(TableView&, std::size_t) override { return {}; }
    std::optional<double> heightForRow(TableView&, const IndexPath& p) override {
        // The zero test runs first, so row 10 (10%7==3) is 0 high even though it is a multiple of
        // 5. Row 0 is 80 high, row 1 44 and row 3 0.
        return p.row % 7 == 3 ? 0 : p.row % 5 == 0 ? 80 : 44;
    }
};

TEST_F(TableTest, ALongListShowsAndHitsTheRowsAtEveryOffset) {
    auto longSource = std::make_shared<LongSource>();
    table->setDataSource(longSource);
    table->setDelegate(longSource);
    table->setFrame(graphics::Rect(0, 0, 320, 300));
    table->reloadData();
    // Offsets on row edges (where rows only touch the view) and between them.
    for (const std::size_t edgeRow : {0U, 1U, 3U, 4U, 5U, 500U, 700U}) {
        for (const double shift : {0.0, 0.5, -0.5}) {
            const double offset = std::max(0.0, table->rectForRow({0, edgeRow}).minY() + shift);
            table->setContentOffset({0, offset});
            const graphics::Rect view(0, offset, 320, 300);
            std::vector<IndexPath> expected;
            // The expected rows come from scanning all 1000 rects: a row counts only if it has a
            // positive height and intersects the view's rect.
            for (std::size_t r = 0; r < 1000; ++r) {
                const auto row = table->rectForRow({0, r});
                if (row.height() > 0 && row.intersects(view)) {
                    expected.push_back({0, r});
                }
            }
            EXPECT_EQ(table->indexPathsForVisibleRows(), expected) << "offset " << offset;
            // The point at the view's top edge must hit some row, and that row's rect must contain
            // it.
            const auto hit = table->indexPathForRow({10, offset});
            ASSERT_TRUE(hit) << "offset " << offset;
            EXPECT_TRUE(table->rectForRow(*hit).contains({10, offset})) << "offset " << offset;
        }
    }
}

TEST_F(TableTest, AListThatShrinksBelowItsOffsetComesBackWithinIt) {
    // Counts scroll callbacks, so the test can tell whether the reload moved the offset.
    struct Counting : ScrollViewDelegate {
        void scrollViewDidScroll(ScrollView&) override { ++scrolled; }
        int scrolled = 0;
    };
    // A 28-point header above rows of 44 points.
    source->sections = {std::vector<std::string>(40, "row")};
    table->setFrame(graphics::Rect(0, 0, 320, 300));
    table->reloadData();
    (void)table->numberOfSections();
    auto counting = std::make_shared<Counting>();
    table->setScrollDelegate(counting);
    struct Case {
        double offset;     // before the reload
        std::size_t rows;  // after it
        double kept;       // the offset then
        int scrolled;      // times the delegate heard of it
    };
    // With 10 rows the content is 28+440=468, so the last 300-point screen starts at 168. With 3
    // rows the 160 points fit in the view, so the offset returns to 0. Each move is heard once,
    // and an offset left in place is not heard at all.
    const Case cases[] = {
        {1400, 10, 28 + 440 - 300, 1},  // past the shorter end: its last screen
        {1400, 3, 0, 1},                // shorter than the view: its start
        {100, 10, 100, 0},              // still within: unmoved
        {-60, 3, -60, 0},               // a pull beyond the top stays pulled
        {1000, 40, 1000, 0},            // the same length: unmoved
    };
    for (const auto& c : cases) {
        // Each case restores 40 rows and sets the offset before shrinking. The count is reset
        // afterwards, so only scrolls caused by the shrinking reload are counted.
        source->sections = {std::vector<std::string>(40, "row")};
        table->reloadData();
        (void)table->numberOfSections();
        table->setContentOffset({0, c.offset});
        counting->scrolled = 0;
        source->sections = {std::vector<std::string>(c.rows, "row")};
        table->reloadData();
        table->layoutIfNeeded();
        EXPECT_EQ(table->contentOffset().y, c.kept) << c.offset << " with " << c.rows << " rows";
        EXPECT_EQ(counting->scrolled, c.scrolled) << c.offset << " with " << c.rows << " rows";
        // When rows remain and the offset is not a pull above the top, some rows must be on show.
        if (c.rows > 0 && c.kept >= 0) {
            EXPECT_FALSE(table->indexPathsForVisibleRows().empty()) << "rows on show";
        }
    }
}

TEST_F(TableTest, ASubtitleRowLaysOutAgainWhenItsSubtitleComesOrGoes) {
    // A place's region often arrives after its row was laid out with the title alone,
    // centred in the row: the title must then move up, clear of the subtitle.
    const auto row = std::make_shared<TableViewCell>(TableViewCellStyle::subtitle, std::nullopt);
    TableViewCell& cell = *row;
    cell.textLabel()->setText("Rome");
    // An empty subtitle lays out like none: the title takes the full 44-point height.
    cell.detailTextLabel()->setText("");
    cell.layoutIfNeeded();
    EXPECT_EQ(cell.textLabel()->frame().height(), 44);

    cell.detailTextLabel()->setText("Lazio, Italy");
    cell.layoutIfNeeded();
    // With a subtitle, the title's middle must lie above the subtitle's top.
    EXPECT_LT(cell.textLabel()->frame().midY(), cell.detailTextLabel()->frame().minY());

    cell.detailTextLabel()->setText(std::nullopt);
    cell.layoutIfNeeded();
    EXPECT_EQ(cell.textLabel()->frame().height(), 44);
}

TEST_F(TableTest, UnregisteredIdentifiersAreAProgrammingError) {
    // Without an index path an unknown identifier gives null; with one it throws std::logic_error.
    EXPECT_EQ(table->dequeueReusableCell("Other"), nullptr);
    EXPECT_THROW(table->dequeueReusableCell("Other", {0, 0}), std::logic_error);
}

TEST_F(TableTest, SelectingInCodeIsSilentAndTapsGoThroughTheDelegate) {
    // Selecting in code marks the cell but calls no delegate method.
    table->selectRow(IndexPath{0, 1}, false);
    EXPECT_TRUE(source->selected.empty());
    EXPECT_TRUE(table->cellForRow({0, 1})->isSelected());

    // A tap goes through willSelectRow and didSelectRow, and selecting {1,0} deselects {0,1}.
    EXPECT_TRUE(table->tapRow({1, 0}));
    EXPECT_EQ(source->selected, (std::vector<IndexPath>{{1, 0}}));
    EXPECT_EQ(table->indexPathsForSelectedRows(), (std::vector<IndexPath>{{1, 0}}));
    EXPECT_FALSE(table->cellForRow({0, 1})->isSelected());

    // The redirect makes a tap on {0,0} select {0,2}.
    source->redirect = IndexPath{0, 2};
    table->tapRow({0, 0});
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));
    source->refuse = true;
    // A refused selection makes tapRow return false.
    EXPECT_FALSE(table->tapRow({0, 0}));
    table->allowsSelection = false;
    source->refuse = false;
    // With selection turned off, a tap fails even though the delegate would allow it.
    EXPECT_FALSE(table->tapRow({0, 0}));

    table->deselectRow({0, 2}, true);
    EXPECT_FALSE(table->indexPathForSelectedRow());
}

TEST_F(TableTest, StaticCellsAreOneInstancePerRowAndNeverReused) {
    auto controller = std::make_shared<TableViewController>(TableViewStyle::grouped);
    // A value1 cell with its own reuse identifier, used as a static row.
    auto notifications = std::make_shared<TableViewCell>(TableViewCellStyle::value1, "switchCell");
    notifications->textLabel()->setText("Notifications");
    notifications->setAccessoryType(TableViewCellAccessoryType::disclosureIndicator);
    // Each section is given as its header title, its footer title and its cells.
    controller->setStaticSections(
        {{"Alerts", "Footer", {notifications}},
         {std::nullopt,
          std::nullopt,
          {std::make_shared<TableViewCell>(TableViewCellStyle::defaultStyle, "about")}}});
    auto tableView = controller->tableView();
    tableView->setFrame(graphics::Rect(0, 0, 320, 600));
    EXPECT_EQ(tableView->numberOfSections(), 2u);
    // The very instance is returned, before and after a reload, and its identifier yields nothing
    // from the reuse pool.
    EXPECT_EQ(tableView->cellForRow({0, 0}), notifications);
    EXPECT_EQ(tableView->cellForRow({0, 0})->reuseIdentifier(), "switchCell");
    tableView->reloadData();
    EXPECT_EQ(tableView->cellForRow({0, 0}), notifications);
    EXPECT_FALSE(tableView->dequeueReusableCell("switchCell"));
    // A grouped table with a header title gives a 38-point header.
    EXPECT_EQ(tableView->rectForHeader(0).height(), 38);  // grouped style with a title
    EXPECT_EQ(notifications->detailTextLabel()->textAlignment(), graphics::TextAlignment::right);

    // A selection is cleared when the table comes back on screen.
    tableView->selectRow(IndexPath{0, 0}, false);
    // Coming back on screen clears the selection made in code.
    controller->viewWillAppear(false);
    EXPECT_FALSE(tableView->indexPathForSelectedRow());
}

}  // namespace
}  // namespace platform::ui
