// A row's trailing actions by the finger: a leftward drag reveals them on rows that may be
// edited, a tap on one runs it and its completion ends the swipe, a tap elsewhere or a drag
// back hides them; an editable row without actions of its own offers the deletion.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/application.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/input_dispatcher.hpp"
#include "platform/ui/table_view.hpp"
#include "platform/ui/window.hpp"
#include "tests/platform/ui/ui_test_fixture.hpp"

namespace platform::ui {
namespace {

/// Rows "a" to "d"; "c" and "d" may be edited and offer "Archive" unless `ownActions` is off.
class SwipeSource : public TableViewDataSource, public TableViewDelegate {
  public:
    // The data itself; commitEditing erases from it, so row indices shift after a deletion.
    std::vector<std::string> rows{"a", "b", "c", "d"};
    bool ownActions = true;
    std::vector<IndexPath> archived;
    std::vector<IndexPath> deleted;
    std::vector<IndexPath> selected;
    // Archive's completion handlers are kept, not called, so a test decides when and how each
    // action finishes.
    std::vector<std::function<void(bool)>> completions;

    std::size_t numberOfRows(TableView&, std::size_t) override { return rows.size(); }
    std::shared_ptr<TableViewCell> cellForRow(TableView& table, const IndexPath& p) override {
        auto cell = table.dequeueReusableCell("Cell", p);
        cell->textLabel()->setText(rows[p.row]);
        return cell;
    }
    // Only rows 2 and 3 ("c" and "d" at the start) can be edited, and only those offer actions.
    bool canEditRow(TableView&, const IndexPath& p) override { return p.row >= 2; }
    void commitEditing(TableView& table, TableViewCellEditingStyle style,
                       const IndexPath& p) override {
        // Only deletion is handled. The data is updated before deleteRows, so the table's later
        // count of 3 agrees with rows.
        if (style == TableViewCellEditingStyle::deleteStyle) {
            deleted.push_back(p);
            rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(p.row));
            table.deleteRows({p});
        }
    }
    void didSelectRow(TableView&, const IndexPath& p) override { selected.push_back(p); }
    std::shared_ptr<SwipeActionsConfiguration> trailingSwipeActions(TableView&,
                                                                    const IndexPath& p) override {
        // Returning nullptr means the row has no actions of its own; the last test shows the table
        // then offers Delete instead.
        if (!ownActions) {
            return nullptr;
        }
        auto configuration = std::make_shared<SwipeActionsConfiguration>();
        // With this off, a long drag only reveals Archive; the reveal test checks that nothing is
        // archived.
        configuration->performsFirstActionWithFullSwipe = false;
        configuration->actions.push_back(std::make_shared<ContextualAction>(
            ContextualActionStyle::destructive, "Archive",
            [this, p](ContextualAction&, View*, std::function<void(bool)> done) {
                archived.push_back(p);
                completions.push_back(std::move(done));
            }));
        return configuration;
    }
};

class TableSwipeTest : public testing::UiTest {
  public:
    void SetUp() override {
        UiTest::SetUp();
        // The window is 390 wide and the table spans it from y 100 to 700, so the table's trailing
        // edge is at x 390.
        window = std::make_shared<Window>(graphics::Rect{0, 0, 390, 844});
        Application::shared().setWindow(window);
        table = std::make_shared<TableView>(graphics::Rect{0, 100, 390, 600});
        table->registerCellClass<TableViewCell>("Cell");
        table->setDataSource(source);
        table->setDelegate(source);
        window->addSubview(table);
        window->layoutIfNeeded();
    }

    /// The middle of a row, in the window.
    graphics::Point rowCentre(std::size_t row) {
        return table->convertToWindow(table->rectForRow({0, row}).center());
    }
    void dragRow(std::size_t row, double dx) {
        const auto from = rowCentre(row);
        // Time grows by one for each gesture, so every gesture is later than the last.
        input.drag(from, {from.x + dx, from.y}, time += 1);
    }
    void openRow(std::size_t row) {
        // A 150-point drag to the left is what the reveal test shows opening an editable row; the
        // assert stops the test if it did not open.
        dragRow(row, -150);
        ASSERT_EQ(table->swipedRow(), (IndexPath{0, row}));
    }
    // A cell's x is 0 at rest and negative while it is slid left.
    double cellX(std::size_t row) { return table->cellForRow({0, row})->frame().x(); }
    /// The action's button on show, if the finger can reach it.
    std::shared_ptr<Button> buttonOnShow(const std::string& title) {
        // Takes the point where the title can be reached, then walks up from the view hit there to
        // the first Button. A covered title therefore yields no button.
        const auto point = input.locate(title);
        if (!point) {
            return nullptr;
        }
        for (auto view = window->hitTest(*point); view; view = view->superview()) {
            if (auto button = std::dynamic_pointer_cast<Button>(view)) {
                return button;
            }
        }
        return nullptr;
    }

    std::shared_ptr<SwipeSource> source = std::make_shared<SwipeSource>();
    std::shared_ptr<Window> window;
    std::shared_ptr<TableView> table;
    InputDispatcher input;
    double time = 0;
};

TEST_F(TableSwipeTest, ALeftwardDragOnAnEditableRowRevealsItsActions) {
    struct Case {
        const char* what;
        std::size_t row;
        double dx, dy;
        bool open;
    };
    // Drags of -150 and -60 open the row, and -25 slides back. Rightward drags, drags on row 1
    // (not editable) and a drag with dy 80 against dx -40 (mostly vertical) open nothing.
    const Case cases[] = {
        {"far left on an editable row", 2, -150, 0, true},
        {"left past half of the button", 3, -60, 5, true},
        {"only a little left: slides back", 2, -25, 0, false},
        {"right", 2, 150, 0, false},
        {"left on a row that cannot be edited", 1, -150, 0, false},
        {"mostly down", 2, -40, 80, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a reload and a fresh layout.
        table->reloadData();
        window->layoutIfNeeded();
        const auto from = rowCentre(c.row);
        input.drag(from, {from.x + c.dx, from.y + c.dy}, time += 1);
        if (!c.open) {
            EXPECT_FALSE(table->swipedRow());
            EXPECT_EQ(cellX(c.row), 0) << "the row stays in place";
            EXPECT_FALSE(buttonOnShow("Archive"));
            continue;
        }
        EXPECT_EQ(table->swipedRow(), (IndexPath{0, c.row}));
        const auto button = buttonOnShow("Archive");
        ASSERT_TRUE(button) << "the action shows where the row was";
        EXPECT_EQ(button->backgroundColor(), graphics::Color::systemRed());
        EXPECT_EQ(button->titleColor(), graphics::Color::white());
        // In table coordinates, the button's right edge sits at 390, and the cell's x equals minus
        // the button's width.
        const auto shown = button->convert(button->bounds(), table.get());
        EXPECT_EQ(shown.maxX(), 390) << "at the trailing edge";
        EXPECT_EQ(cellX(c.row), -shown.width()) << "the row slid left by the button's width";
    }
    EXPECT_TRUE(source->archived.empty()) << "revealing runs nothing";
    EXPECT_TRUE(source->selected.empty()) << "a drag selects no row";
}

TEST_F(TableSwipeTest, ATapOnTheActionRunsItOnceAndItsCompletionEndsTheSwipe) {
    openRow(3);
    // The tap runs Archive for row 3. The swipe stays open because done has not been called yet.
    input.tap(*input.locate("Archive"), time += 1);
    EXPECT_EQ(source->archived, (std::vector<IndexPath>{{0, 3}}));
    EXPECT_EQ(table->swipedRow(), (IndexPath{0, 3})) << "open until the action completes";
    input.tap(*input.locate("Archive"), time += 1);
    EXPECT_EQ(source->archived.size(), 1u) << "a second tap while it runs does nothing";

    // Even a refusal (false) ends the swipe and slides the row back to x 0.
    source->completions.back()(false);
    EXPECT_FALSE(table->swipedRow()) << "a refused action ends the swipe too";
    EXPECT_EQ(cellX(3), 0);
    EXPECT_FALSE(buttonOnShow("Archive"));

    // A completion that comes after its swipe ended leaves the next swipe alone.
    openRow(2);
    input.tap(*input.locate("Archive"), time += 1);
    const auto late = source->completions.back();
    table->reloadData();  // the data changed meanwhile
    openRow(3);
    late(true);
    EXPECT_EQ(table->swipedRow(), (IndexPath{0, 3}));
    late(true);
    EXPECT_EQ(table->swipedRow(), (IndexPath{0, 3}));
}

TEST_F(TableSwipeTest, ATapElsewhereOrADragBackHidesTheActionsAndDoesNothingElse) {
    struct Case {
        const char* what;
        std::function<void(TableSwipeTest&)> act;
    };
    // Each case hides the actions a different way: taps on another row or on the swiped row,
    // rightward drags, and a vertical drag.
    const Case cases[] = {
        {"a tap on another row",
         [](TableSwipeTest& t) { t.input.tap(t.rowCentre(0), t.time += 1); }},
        {"a tap on the swiped row",
         [](TableSwipeTest& t) { t.input.tap(t.rowCentre(2), t.time += 1); }},
        {"a drag to the right on the row", [](TableSwipeTest& t) { t.dragRow(2, 150); }},
        {"a drag to the right on another row", [](TableSwipeTest& t) { t.dragRow(0, 150); }},
        {"a drag down the list",
         [](TableSwipeTest& t) {
             const auto from = t.rowCentre(0);
             t.input.drag(from, {from.x, from.y + 100}, t.time += 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case reopens row 2 first, so it always starts from a revealed Archive.
        openRow(2);
        c.act(*this);
        EXPECT_FALSE(table->swipedRow());
        EXPECT_EQ(cellX(2), 0);
        EXPECT_FALSE(buttonOnShow("Archive"));
    }
    EXPECT_TRUE(source->archived.empty());
    // The tap that hides the actions is used up by that, so didSelectRow is not called.
    EXPECT_TRUE(source->selected.empty()) << "the tap that hides selects nothing";

    // Once hidden, a tap selects again.
    input.tap(rowCentre(0), time += 1);
    EXPECT_EQ(source->selected, (std::vector<IndexPath>{{0, 0}}));
}

TEST_F(TableSwipeTest, AnEditableRowWithoutActionsOffersTheDeletion) {
    source->ownActions = false;
    // Row 1 cannot be edited, so even the fallback deletion is not offered there.
    dragRow(1, -150);
    EXPECT_FALSE(table->swipedRow()) << "rows that cannot be edited offer nothing";

    openRow(2);
    // With no actions of its own, editable row 2 offers Delete.
    ASSERT_TRUE(buttonOnShow("Delete"));
    input.tap(*input.locate("Delete"), time += 1);
    // Deleting row 2 leaves a, b, d: the table shows three rows, and "d" moves up into row 2 at x
    // 0.
    EXPECT_EQ(source->deleted, (std::vector<IndexPath>{{0, 2}}));
    EXPECT_FALSE(table->swipedRow());
    EXPECT_EQ(table->numberOfRows(0), 3u);
    EXPECT_EQ(table->cellForRow({0, 2})->textLabel()->text(), "d");
    EXPECT_EQ(cellX(2), 0) << "the row that moved up is in place";
}

}  // namespace
}  // namespace platform::ui
