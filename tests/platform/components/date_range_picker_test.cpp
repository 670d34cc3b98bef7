// The date-range picker driven as a user does: touches on its buttons and keys.

#include <gtest/gtest.h>

#include "platform/components/date_range_picker.hpp"
#include "platform/ui/input_dispatcher.hpp"
#include "platform/ui/presentation_controller.hpp"
#include "platform/ui/view_search.hpp"
#include "tests/platform/components/components_fixture.hpp"

namespace platform::components::testing {
namespace {

constexpr core::Date kNow{1797163200};        // 2026-12-13 12:00 UTC
constexpr core::Date kNovember1{1793491200};  // 2026-11-01 00:00 UTC

// Records each delegate call: every pick, including an empty one, is appended, and cancels are
// counted, so a test can check that one action gave exactly one callback.
class Recorder : public DateRangePickerDelegate {
  public:
    void dateRangePickerDidPick(DateRangePicker&,
                                std::optional<core::DateInterval> interval) override {
        picked.push_back(interval);
    }
    void dateRangePickerDidCancel(DateRangePicker&) override { ++cancels; }
    std::vector<std::optional<core::DateInterval>> picked;
    int cancels = 0;
};

class DateRangePickerTest : public ComponentsTest {
  protected:
    void SetUp() override {
        ComponentsTest::SetUp();
        clock().set(kNow);
    }
    void TearDown() override {
        DateRangePicker::currentTheme() = DateRangePickerTheme{};
        ComponentsTest::TearDown();
    }

    // Sets the idiom and the theme's full-screen flag before the picker is built, so a phone gets
    // a full-screen picker and a tablet a popover. The selectable range runs from November 1 to
    // now, which disables later days and the next-month button.
    std::shared_ptr<DateRangePicker> present(bool phone) {
        core::PlatformSettings settings;
        settings.idiom = phone ? core::DeviceIdiom::phone : core::DeviceIdiom::tablet;
        core::PlatformSettings::set(settings);
        DateRangePicker::currentTheme().fullScreen = phone;
        auto picker = std::make_shared<DateRangePicker>();
        picker->selectableRange = core::DateInterval{kNovember1, kNow};
        picker->setDelegate(recorder);
        root = showRoot();
        root->present(picker, false);
        ui::Application::shared().window()->layoutIfNeeded();
        return picker;
    }

    // Touches the centre of the first button in the window whose accessibility label or title
    // matches. It returns false when no button matches, and otherwise passes on touchButtonAt's
    // result, which is false for a disabled day below.
    bool touch(const std::string& label) {
        auto window = ui::Application::shared().window();
        window->layoutIfNeeded();
        for (const auto& button : ui::ViewSearch::all<ui::Button>(window)) {
            if (button->accessibilityLabel() == label || button->currentTitle() == label) {
                return ui::testing::touchButtonAt(*window, ui::testing::centreInWindow(*button));
            }
        }
        return false;
    }

    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<ui::ViewController> root;
};

TEST_F(DateRangePickerTest, MonthsDaysAndTheTwoEndsByTouch) {
    auto picker = present(true);
    EXPECT_EQ(picker->modalPresentationStyle(), ui::ModalPresentationStyle::fullScreen);
    EXPECT_EQ(picker->monthLabel()->text(), "December 2026");
    // Index i is day i + 1, so index 12 is today, December 13, and index 13, the 14th, lies past
    // the selectable range.
    ASSERT_EQ(picker->dayButtons().size(), 31u);
    EXPECT_EQ(picker->dayButtons()[0]->accessibilityLabel(), "December 1, 2026");
    // Days after today cannot be picked.
    EXPECT_TRUE(picker->dayButtons()[12]->isEnabled());
    EXPECT_FALSE(picker->dayButtons()[13]->isEnabled());
    EXPECT_FALSE(picker->nextMonthButton()->isEnabled());
    // The controls at the sheet's edges must lie inside the view's bounds.
    const auto area = picker->view()->bounds();
    for (const auto& button :
         {picker->cancelButton(), picker->doneButton(), picker->dayButtons().back()}) {
        EXPECT_LE(button->frame().maxY(), area.height());
        EXPECT_LE(button->frame().maxX(), area.width());
    }

    // The 20th is disabled, so the touch is not taken.
    EXPECT_FALSE(touch("December 20, 2026"));
    EXPECT_TRUE(touch("Previous month"));
    EXPECT_EQ(picker->monthLabel()->text(), "November 2026");
    // November holds the range's first day, so there is no earlier month to go to.
    EXPECT_FALSE(picker->previousMonthButton()->isEnabled());
    EXPECT_TRUE(touch("Next month"));
    EXPECT_TRUE(touch("December 3, 2026"));
    EXPECT_TRUE(touch("December 10, 2026"));
    EXPECT_EQ(picker->startLabel()->text(), "Dec 3, 2026");
    EXPECT_EQ(picker->endLabel()->text(), "Dec 10, 2026");
    // Index 5 is December 6, between the chosen 3rd and 10th.
    EXPECT_TRUE(picker->dayButtons()[5]->isSelected()) << "a day between the ends";
    EXPECT_TRUE(touch("Done"));
    EXPECT_FALSE(root->presentedViewController());
    ASSERT_EQ(recorder->picked.size(), 1u);
    // 32 days after midnight on November 1 gives 1796256000, midnight on December 3. The end,
    // 1796947199, is one second before December 11, so the range covers the whole of its last day.
    EXPECT_EQ(recorder->picked[0],
              (core::DateInterval{core::Date{1796256000}, core::Date{1796947199}}));
    EXPECT_EQ(recorder->cancels, 0);
}

TEST_F(DateRangePickerTest, OnAPhonesSideTheDaysStayRoundInsideTheSafeArea) {
    auto picker = present(true);
    auto window = ui::Application::shared().window();
    // On its side the phone's window is 844 wide and 390 high, the figures the safe-area checks
    // below use.
    ASSERT_TRUE(window->turnDevice(ui::DeviceTurn::left));
    window->layoutIfNeeded();
    ASSERT_EQ(window->bounds().width(), 844);
    const auto safe = window->safeAreaInsets();
    // Today's ring and the chosen ends are drawn on the day's button: a circle, however wide
    // the week's columns grow.
    const auto today = picker->dayButtons()[12];
    EXPECT_GT(today->layer().borderWidth, 0) << "today is ringed";
    for (const auto& day : picker->dayButtons()) {
        // Frames are converted with a null target so they can be compared with the window's
        // safe-area insets.
        const auto frame = day->convert(day->bounds(), nullptr);
        EXPECT_DOUBLE_EQ(frame.width(), frame.height()) << *day->accessibilityLabel();
        // A corner radius of half the side turns the square button into a circle.
        EXPECT_DOUBLE_EQ(day->layer().cornerRadius, frame.width() / 2);
        EXPECT_GE(frame.minX(), safe.left);
        EXPECT_LE(frame.maxX(), 844 - safe.right);
        EXPECT_LE(frame.maxY(), 390 - safe.bottom);
    }
    EXPECT_TRUE(touch("December 13, 2026"));
    EXPECT_EQ(picker->startLabel()->text(), "Dec 13, 2026");
}

TEST_F(DateRangePickerTest, KeysMoveTheFocusAndChoose) {
    // The keys come as the window's: through the responder chain, the picker in front.
    auto picker = present(true);
    ui::InputDispatcher input;
    // The expected result bears out this path: Left moves from today, the 13th, to the 12th, and
    // Return makes that day the start; Up then goes back a week to the 5th.
    EXPECT_TRUE(input.key(ui::Key::left));
    EXPECT_TRUE(input.key(ui::Key::returnKey));
    EXPECT_TRUE(input.key(ui::Key::up));
    // A day before the start starts again: one day, the whole of it.
    EXPECT_TRUE(input.key(ui::Key::returnKey));
    // The picker does not handle Tab.
    EXPECT_FALSE(picker->pressKey("Tab"));
    // The 5th comes before the start, so the range restarts as that whole day: 34 days after
    // November 1 is 1796428800, and the end is one second before the 6th.
    EXPECT_EQ(picker->chosenRange(),
              (core::DateInterval{core::Date{1796428800}, core::Date{1796515199}}));
    // Into the month before and back, across the month's edge.
    for (int i = 0; i < 5; ++i) {
        // Five steps left from the 5th reach November 30, crossing the month's edge; one step
        // right returns to December 1.
        input.key(ui::Key::left);
    }
    EXPECT_EQ(picker->monthLabel()->text(), "November 2026");
    input.key(ui::Key::right);
    EXPECT_EQ(picker->monthLabel()->text(), "December 2026");
    // Full screen offers no dismissal of its own: Escape is still the picker's Cancel.
    EXPECT_TRUE(input.key(ui::Key::escape));
    EXPECT_EQ(recorder->cancels, 1);
    EXPECT_FALSE(root->presentedViewController());
    // With the picker gone, nothing takes Escape and no second cancel is counted.
    EXPECT_FALSE(input.key(ui::Key::escape));
    EXPECT_EQ(recorder->cancels, 1);
}

TEST_F(DateRangePickerTest, WaysOutOfTheTabletPopover) {
    auto picker = present(false);
    EXPECT_EQ(picker->presentationController()->adaptivePresentationStyle(),
              ui::ModalPresentationStyle::popover);
    EXPECT_GT(picker->view()->frame().width(), 300);
    EXPECT_TRUE(touch("Cancel"));
    EXPECT_EQ(recorder->cancels, 1);
    EXPECT_FALSE(root->presentedViewController());

    // Done without a day hands no range; a dismissal by the user is one cancel.
    picker = present(false);
    EXPECT_TRUE(touch("Done"));
    ASSERT_EQ(recorder->picked.size(), 1u);
    EXPECT_FALSE(recorder->picked[0]);
    picker = present(false);
    ASSERT_EQ(root->presentedViewController(), picker);
    // A user's dismissal of the popover counts as a cancel, bringing the count to 2.
    EXPECT_TRUE(picker->presentationController()->simulateUserDismissal());
    EXPECT_EQ(recorder->cancels, 2);

    // A touch outside the popover: one cancel.
    picker = present(false);
    ui::InputDispatcher input;
    // The point (4, 4) lies outside the popover; the tap dismisses it as the third cancel, after
    // Cancel and the user dismissal.
    EXPECT_TRUE(input.tap({4, 4}, 1));
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_EQ(recorder->cancels, 3);
}

}  // namespace
}  // namespace platform::components::testing
