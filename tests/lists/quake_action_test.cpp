// The look of the catalogue-search menus' sheet: rows, header, bottom cover and dismissal.

#include <gtest/gtest.h>

#include "platform/ui/side_effects.hpp"
#include "search/quake_action_controller.hpp"
#include "tests/lists/fixture/list_fixture.hpp"

namespace riri::testing {
namespace {

namespace components = platform::components;
namespace ui = platform::ui;

class QuakeActionTest : public ListTest {
  protected:
    // Presents a three-item sheet on a fresh host; item 0 is destructive, and disabledRow (default
    // -1, none) is the disabled one. Each handler records its index in `chosen`.
    std::shared_ptr<QuakeActionController> presentSheet(int disabledRow = -1) {
        auto sheet = QuakeActionController::create();
        sheet->headerData = "Riridodori Catalog";
        std::vector<components::ActionSheetItem> items;
        for (int i = 0; i < 3; ++i) {
            components::ActionSheetItem item;
            item.title = "item " + std::to_string(i);
            item.detail = "detail";
            item.enabled = i != disabledRow;
            item.destructive = i == 0;
            // i is captured by value, so each handler keeps its own index after the loop ends.
            item.handler = [this, i] { chosen = i; };
            items.push_back(std::move(item));
        }
        // All items go into one section, so index paths are {0, row}.
        sheet->setSections({items});
        host_ = std::make_shared<ui::ViewController>();
        window_ = showWindow(host_);
        host_->present(sheet, true);
        return sheet;
    }

    std::shared_ptr<ui::ViewController> host_;
    // -1 means no handler has run.
    int chosen = -1;
};

TEST_F(QuakeActionTest, RowsHeaderAndLook) {
    // Row 1 is disabled, which the alpha check and the tap below rely on.
    auto sheet = presentSheet(1);
    auto collection = sheet->collectionView();
    auto header = std::dynamic_pointer_cast<QuakeActionControllerHeader>(collection->header());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->label()->text(), "Riridodori Catalog");
    EXPECT_EQ(header->frame().height(), 45);
    window_->layoutIfNeeded();
    EXPECT_EQ(header->bottomLine()->frame().height(), 1);
    // The 1-point line sits flush with the header's 45-point bottom edge.
    EXPECT_EQ(header->bottomLine()->frame().maxY(), 45);
    EXPECT_EQ(header->label()->frame().width(), header->frame().width());

    for (std::size_t row = 0; row < 3; ++row) {
        auto cell = std::dynamic_pointer_cast<QuakeActionSheetCell>(collection->cell({0, row}));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->frame().height(), 56);
        EXPECT_EQ(cell->titleLabel->text(), "item " + std::to_string(row));
        // Only the last row (row 2) hides its separator.
        EXPECT_EQ(cell->separatorView->isHidden(), row == 2) << row;
        // The disabled row alone is drawn at half opacity.
        EXPECT_EQ(cell->alpha(), row == 1 ? 0.5 : 1.0) << row;
        EXPECT_EQ(cell->imageView->layer().cornerRadius, 5);
        // A destructive item's title reads like the others.
        EXPECT_EQ(cell->titleLabel->textColor(),
                  platform::graphics::Color::named("darkLabel").value())
            << row;
    }
    // The disabled item does nothing; another closes the sheet, then runs its handler.
    EXPECT_FALSE(sheet->tapItem({0, 1}));
    // The sheet is still presented after the disabled tap.
    EXPECT_TRUE(host_->presentedViewController());
    EXPECT_TRUE(sheet->tapItem({0, 2}));
    EXPECT_EQ(chosen, 2);
    // Cleared right after the tap, so the dismissal completes without a settle.
    EXPECT_FALSE(host_->presentedViewController());
}

TEST_F(QuakeActionTest, BottomCoverFollowsTheSafeArea) {
    auto sheet = presentSheet();
    auto cover = sheet->hideBottomSpaceView();
    auto collection = sheet->collectionView();
    EXPECT_EQ(collection->subviews().front(), cover) << "behind the rows";
    EXPECT_FALSE(collection->clipsToBounds());
    // Header height plus three rows: 45 + 3 × 56 = 213.
    const double content = 45 + 3 * 56;
    sheet->view()->setSafeAreaInsets({0, 44, 21, 44});
    sheet->viewSafeAreaInsetsDidChange();
    // 213 of content, 500 extra and the bottom inset of 21 give 734.
    EXPECT_EQ(cover->frame().height(), content + 500 + 21);
    // The left and right insets of 44 each take 88 off the collection width.
    EXPECT_EQ(cover->frame().width(), collection->frame().width() - 88);
    EXPECT_EQ(cover->frame().origin.y, 0);
}

TEST_F(QuakeActionTest, DismissalLiftsThenSprings) {
    auto sheet = presentSheet();
    auto collection = sheet->collectionView();
    const double top = collection->frame().minY();
    // Clearing first leaves only this dismissal's records for ofKind to find.
    ui::SideEffects::shared().clear();
    bool finished = false;
    // The 0.5 duration is split between the steps checked below: a 0.1 lift and a 0.4 spring.
    sheet->dismissPresentedView(*sheet->view(), *host_->view(), 0.5,
                                [&](bool done) { finished = done; });
    const auto steps = ui::SideEffects::shared().ofKind("sheet.animate");
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].detail, "lift");
    EXPECT_EQ(steps[0].info.at("duration"), "0.1");
    EXPECT_EQ(steps[0].info.at("curve"), "easeIn");
    EXPECT_EQ(steps[1].detail, "spring");
    EXPECT_EQ(steps[1].info.at("duration"), "0.4");
    EXPECT_TRUE(steps[1].info.count("springDamping"));
    // The completion has already run with true when dismissPresentedView returns.
    EXPECT_TRUE(finished);
    EXPECT_GT(collection->frame().minY(), top) << "moved away after the lift";
    EXPECT_FALSE(host_->presentedViewController());
}

}  // namespace
}  // namespace riri::testing
