// A table row's long-press menu on show: the preview commits, an action runs, a touch outside
// only closes.

#include <gtest/gtest.h>

#include "platform/ui/context_menu_controller.hpp"
#include "platform/ui/input_dispatcher.hpp"
#include "platform/ui/table_view.hpp"
#include "platform/ui/table_view_cell.hpp"
#include "platform/ui/window.hpp"
#include "tests/platform/ui/ui_test_fixture.hpp"

namespace platform::ui::testing {
namespace {

// Tests a table row's context menu through a `Rows` object that serves three rows as the table's
// data source and delegate. Rows 0 and 1 get a menu with a preview and one action; row 2 gets
// none. The fixture mounts the table in a key window and opens menus in one of two ways: through
// the controller's row entry point, or through simulated long presses and keys. Both the action
// handler and the preview-commit completion append to `Rows::log`, so the end of a test can check
// exactly what ran and in what order. Menus are presented on the root controller, so a menu counts
// as closed once that root has no presented controller.
class Rows : public TableViewDataSource, public TableViewDelegate {
  public:
    // The section argument is ignored, so every section reports three rows.
    std::size_t numberOfRows(TableView&, std::size_t) override { return 3; }
    // Dequeues the identifier registered in `SetUp`; the "row N" label tells the reused cells
    // apart.
    std::shared_ptr<TableViewCell> cellForRow(TableView& table, const IndexPath& p) override {
        auto cell = table.dequeueReusableCell("Cell", p);
        cell->textLabel()->setText("row " + std::to_string(p.row));
        return cell;
    }
    std::shared_ptr<ContextMenuConfiguration> contextMenuConfiguration(TableView&,
                                                                       const IndexPath& p,
                                                                       graphics::Point) override {
        // A null configuration means the row has no menu, and both tests rely on row 2 opening
        // nothing.
        if (p.row == 2) {
            return nullptr;
        }
        auto configuration = std::make_shared<ContextMenuConfiguration>();
        // The `IndexPath` is stored in a `std::any`; readers get it back with
        // `any_cast<IndexPath>`, which throws `bad_any_cast` if the stored type differs.
        configuration->identifier = p;
        configuration->previewProvider = [] { return std::make_shared<ViewController>(); };
        // The handler captures `this`, so "Mark" lands in the same log the fixture inspects.
        configuration->actions.push_back(
            MenuAction{"Mark", std::nullopt, MenuElementState::off, false, false,
                       [this](const MenuAction& action) { log.push_back(action.title); }});
        return configuration;
    }
    void willPerformPreviewAction(TableView&, const ContextMenuConfiguration& configuration,
                                  ContextMenuAnimator& animator) override {
        const auto row = std::any_cast<IndexPath>(configuration.identifier).row;
        // The entry is written only when the animator runs its completions, so a menu that closes
        // without committing adds nothing.
        animator.addCompletion([this, row] { log.push_back("commit " + std::to_string(row)); });
    }
    std::vector<std::string> log;
};

class ContextMenuTest : public UiTest {
  protected:
    // The window is made key before the table is built from the root view's bounds, and the final
    // layout pass gives the rows their frames before any test converts them or opens a menu.
    void SetUp() override {
        UiTest::SetUp();
        root = std::make_shared<ViewController>();
        window = std::make_shared<Window>();
        Application::shared().setWindow(window);
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        table = std::make_shared<TableView>(root->view()->bounds());
        table->registerCellClass<TableViewCell>("Cell", TableViewCellStyle::defaultStyle);
        table->setDataSource(rows);
        table->setDelegate(rows);
        root->view()->addSubview(table);
        window->layoutIfNeeded();
    }

    // Returns null both when `presentForRow` refuses a row and when the presented controller is
    // not a `ContextMenuController`; the layout pass gives the preview and buttons frames before
    // tests read them.
    std::shared_ptr<ContextMenuController> open(std::size_t row) {
        if (!ContextMenuController::presentForRow(*table, IndexPath{0, row})) {
            return nullptr;
        }
        window->layoutIfNeeded();
        return std::dynamic_pointer_cast<ContextMenuController>(root->presentedViewController());
    }

    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    std::shared_ptr<ViewController> root;
    std::shared_ptr<Window> window;
    std::shared_ptr<TableView> table;
};

TEST_F(ContextMenuTest, PreviewActionsAndTheWayOut) {
    EXPECT_FALSE(open(2)) << "a row without a menu";

    auto menu = open(1);
    ASSERT_TRUE(menu);
    ASSERT_TRUE(menu->preview());
    EXPECT_EQ(menu->preview()->view()->superview(), menu->previewButton()->superview());
    // A height above 100 shows the preview button is sized to show the preview, not collapsed.
    EXPECT_GT(menu->previewButton()->frame().height(), 100);
    // Under the preview, the action.
    const auto action = menu->actionList()->rowButtons().at(0);
    // The action's window origin lies below the preview button's, so the action list sits under
    // the preview.
    EXPECT_GT(action->convertToWindow({0, 0}).y, menu->previewButton()->convertToWindow({0, 0}).y);
    EXPECT_TRUE(touchButtonAt(*window, centreInWindow(*action)));
    EXPECT_FALSE(root->presentedViewController());

    menu = open(0);
    ASSERT_TRUE(menu);
    // Tapping the preview goes through `willPerformPreviewAction`, whose animator completion logs
    // "commit 0".
    EXPECT_TRUE(touchButtonAt(*window, centreInWindow(*menu->previewButton())));
    EXPECT_FALSE(root->presentedViewController());

    // A touch outside the preview and the menu closes and does nothing else.
    menu = open(0);
    ASSERT_TRUE(menu);
    // Four points in from the window's left and bottom edges lies outside both the preview and the
    // action list.
    EXPECT_TRUE(touchButtonAt(*window, {4, window->bounds().height() - 4}));
    EXPECT_FALSE(root->presentedViewController());
    // Exactly one action entry and one commit entry: the third menu, closed from outside, left no
    // trace.
    EXPECT_EQ(rows->log, (std::vector<std::string>{"Mark", "commit 0"}));
}

TEST_F(ContextMenuTest, ALongPressOnARowOpensItsMenuAndEscapeClosesIt) {
    InputDispatcher input;
    // The row's centre is converted from table to window coordinates, because the input dispatcher
    // takes window points.
    const auto row = table->convertToWindow(table->rectForRow({0, 1}).center());
    EXPECT_TRUE(input.longPress(row, 1));
    auto menu = std::dynamic_pointer_cast<ContextMenuController>(root->presentedViewController());
    ASSERT_TRUE(menu);
    // The presented menu carries the configuration of the pressed row, here row 1.
    EXPECT_EQ(std::any_cast<IndexPath>(menu->configuration().identifier).row, 1u);
    EXPECT_TRUE(input.key(Key::escape));
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_TRUE(rows->log.empty()) << "closing commits nothing";

    // A row without a menu opens none.
    input.longPress(table->convertToWindow(table->rectForRow({0, 2}).center()), 3);
    // Only the absence of a presented controller is checked, not the long press's return value.
    EXPECT_FALSE(root->presentedViewController());
}

}  // namespace
}  // namespace platform::ui::testing
