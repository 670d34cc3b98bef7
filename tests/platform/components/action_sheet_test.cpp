// The bottom action sheet, reached as a user's finger reaches it: rows and the dimmed
// background are hit by touches like any other control.

#include <gtest/gtest.h>

#include "platform/components/action_sheet.hpp"
#include "platform/ui/input_dispatcher.hpp"
#include "tests/platform/components/components_fixture.hpp"

namespace platform::components::testing {
namespace {

using Sheet = ActionSheetController<ActionSheetCell, ui::View, std::string>;

class ActionSheetTest : public ComponentsTest {
  protected:
    std::shared_ptr<Sheet> presentSheet() {
        auto sheet = std::make_shared<Sheet>();
        std::vector<ActionSheetItem> items;
        for (int i = 0; i < 3; ++i) {
            ActionSheetItem item;
            item.title = "item " + std::to_string(i);
            item.enabled = i != 1;
            item.handler = [this, i] {
                chosen = i;
                stillPresented = static_cast<bool>(root->presentedViewController());
            };
            items.push_back(std::move(item));
        }
        sheet->setSections({items});
        root = showRoot();
        root->present(sheet, false);
        return sheet;
    }

    std::shared_ptr<ui::ViewController> root;
    int chosen = -1;
    bool stillPresented = true;
};

TEST_F(ActionSheetTest, TouchesReachRowsAndTheBackground) {
    auto sheet = presentSheet();
    auto window = ui::Application::shared().window();
    auto collection = sheet->collectionView();
    // A disabled row takes the touch and does nothing.
    EXPECT_FALSE(ui::testing::touchButtonAt(
        *window, ui::testing::centreInWindow(*collection->cell({0, 1}))));
    EXPECT_EQ(root->presentedViewController(), sheet);
    // An enabled row: the sheet goes, then the item's handler runs.
    auto row = collection->cell({0, 2});
    EXPECT_EQ(row->button->accessibilityLabel(), "item 2");
    EXPECT_TRUE(ui::testing::touchButtonAt(*window, ui::testing::centreInWindow(*row)));
    EXPECT_EQ(chosen, 2);
    EXPECT_FALSE(stillPresented);
    EXPECT_FALSE(root->presentedViewController());

    // A touch above the sheet closes it and runs nothing.
    chosen = -1;
    presentSheet();
    window = ui::Application::shared().window();
    EXPECT_TRUE(ui::testing::touchButtonAt(*window, {20, 40}));
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_EQ(chosen, -1);

    // Escape is the same way out; the sheet covers the screen, so only the sheet hears it.
    presentSheet();
    ui::InputDispatcher input;
    EXPECT_TRUE(input.key(ui::Key::escape));
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_EQ(chosen, -1);
}

}  // namespace
}  // namespace platform::components::testing
