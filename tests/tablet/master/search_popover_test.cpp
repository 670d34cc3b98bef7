/*
 * Tests the tablet search popover: how its rows map to choices, its size and texts, the orange
 * icons for criteria stored on the shared world store, and when it reports a choice to its
 * delegate. It reports only after it has closed, never on an outside dismissal. The screen tests
 * open it from the detail's search button, with the master list as the delegate.
 */
#include <gtest/gtest.h>

#include "search/orange_accent_color.hpp"
#include "tablet/search/ipad_search_popover.hpp"
#include "tests/tablet/master/master_fixture.hpp"

namespace riri::testing {
namespace {

namespace ui = platform::ui;
using Choice = SearchPopoverChoice;

/// Records each report with whether the popover had left the screen by then.
class RecordingDelegate : public SearchPopoverDelegate {
  public:
    // Notes whether a presenting controller still exists at the moment of the report; the tests
    // expect none.
    void searchPopover(iPadSearchPopover& popover, Choice choice) override {
        choices.push_back(choice);
        stillPresented.push_back(popover.presentingViewController() != nullptr);
    }
    std::vector<Choice> choices;
    std::vector<bool> stillPresented;
};

TEST(SearchPopoverTest, RowsInChoiceOrder) {
    // Row 0 and the entry after byMapRegion both map to cancelSearch, so the last case checks a
    // row past the named choices.
    const Choice expected[] = {Choice::cancelSearch, Choice::byDate,   Choice::byPlace,
                               Choice::byTerritory,  Choice::byAgency, Choice::byMapRegion,
                               Choice::cancelSearch};
    for (std::size_t row = 0; row < std::size(expected); ++row) {
        EXPECT_EQ(iPadSearchPopover::choiceForRow(row), expected[row]) << row;
    }
}

class SearchPopoverScreenTest : public MasterTest {
  protected:
    // The icon test writes searches to the shared world store, not the scripted ones, so they are
    // cleared here before the base teardown.
    void TearDown() override {
        auto world = RiridodoriSingleton::worldStore();
        world->setSearch_byDate(std::nullopt);
        world->setSearch_byCircularRegion(std::nullopt);
        MasterTest::TearDown();
    }

    /// The popover as the detail's search button opens it.
    std::shared_ptr<iPadSearchPopover> openFromTheSearchButton() {
        detail_->searchFilterBtn->sendActions(ui::controlEventTouchUpInside);
        return std::dynamic_pointer_cast<iPadSearchPopover>(detail_->presentedViewController());
    }
};

TEST_F(SearchPopoverScreenTest, SixRowsOfSixtyPointsMakeFourHundredBy370) {
    showSplit();
    auto popover = openFromTheSearchButton();
    ASSERT_TRUE(popover);
    EXPECT_EQ(popover->modalPresentationStyle(), ui::ModalPresentationStyle::popover);
    EXPECT_EQ(popover->preferredContentSize().width, 400.0);
    EXPECT_EQ(popover->preferredContentSize().height, 370.0);
    // titles and subtitles hold weak references indexed by row, hence lock(); row 5 is the
    // map-region row.
    EXPECT_EQ(popover->titles[0].lock()->text(), "Cancel last search");
    EXPECT_EQ(popover->subtitles[5].lock()->text(), "search by map coordinates");
    // The presenter hands the choice to the master list.
    EXPECT_EQ(popover->delegate.lock(), std::dynamic_pointer_cast<SearchPopoverDelegate>(master_));
}

TEST_F(SearchPopoverScreenTest, IconsOfTheCriteriaInForceAreOrange) {
    showSplit();
    const auto dark = platform::graphics::Color::named("darkLabel");
    // A popover loaded with no criteria set gives the baseline: every icon uses the dark label
    // colour.
    auto plain = std::make_shared<iPadSearchPopover>();
    plain->loadViewIfNeeded();
    for (std::size_t row = 0; row < iPadSearchPopover::kRowCount; ++row) {
        EXPECT_EQ(plain->imagev[row].lock()->ownTintColor(), dark) << row;
    }
    auto world = RiridodoriSingleton::worldStore();
    world->setSearch_byDate(
        platform::core::DateInterval{platform::core::Date{1.0e9}, platform::core::Date{1.1e9}});
    world->setSearch_byCircularRegion(platform::location::CircularRegion{{41.9, 12.5}, 50'000.0});
    // A second popover is loaded after the criteria are set, so its tints reflect them.
    auto searching = std::make_shared<iPadSearchPopover>();
    searching->loadViewIfNeeded();
    for (std::size_t row = 0; row < iPadSearchPopover::kRowCount; ++row) {
        // Row 1 is byDate and row 2 is byPlace, matching the date interval and the circular region
        // set above.
        const bool orange = row == 1 || row == 2;
        EXPECT_EQ(searching->imagev[row].lock()->ownTintColor(),
                  orange ? std::optional(orangeAccentColor()) : dark)
            << row;
    }
}

TEST_F(SearchPopoverScreenTest, ReportsOnlyAfterItHasClosedAndNotOnAnOutsideTap) {
    showSplit();
    auto recorder = std::make_shared<RecordingDelegate>();
    auto popover = openFromTheSearchButton();
    ASSERT_TRUE(popover);
    popover->delegate = recorder;
    // Row 3 is byTerritory.
    ASSERT_TRUE(popover->tableView()->tapRow({0, 3}));
    runUntilIdle();
    EXPECT_FALSE(detail_->presentedViewController());
    EXPECT_EQ(recorder->choices, std::vector<Choice>{Choice::byTerritory});
    EXPECT_EQ(recorder->stillPresented, std::vector<bool>{false});

    auto again = openFromTheSearchButton();
    ASSERT_TRUE(again);
    again->delegate = recorder;
    // A user dismissal, such as a tap outside, must close the popover without a report.
    ASSERT_TRUE(again->presentationController()->simulateUserDismissal());
    runUntilIdle();
    EXPECT_FALSE(detail_->presentedViewController());
    EXPECT_EQ(recorder->choices.size(), 1u);

    // With its delegate gone, a tap only closes the popover.
    auto orphan = openFromTheSearchButton();
    ASSERT_TRUE(orphan);
    orphan->delegate.reset();
    ASSERT_TRUE(orphan->tableView()->tapRow({0, 0}));
    EXPECT_FALSE(detail_->presentedViewController());
}

}  // namespace
}  // namespace riri::testing
