#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/date.hpp"
#include "platform/graphics/color.hpp"
#include "platform/graphics/image.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/view_controller.hpp"

namespace platform::components {

class DateRangePicker;

/// What a date-range picker tells its delegate: a range was chosen (it may hand none when
/// the user confirmed without one), or the picker went without a choice.
class DateRangePickerDelegate {
  public:
    virtual ~DateRangePickerDelegate() = default;
    virtual void dateRangePickerDidPick(DateRangePicker& picker,
                                        std::optional<core::DateInterval> interval) = 0;
    virtual void dateRangePickerDidCancel(DateRangePicker& picker) = 0;
};

/// The picker's look, in the order its presenters give the values: the accent, the text,
/// the selection, the disabled days, the lines, the weekday titles, two more tints and the
/// header tint, whether the picker fills the screen, two layout flags, the bar tint and the
/// image of its close button.
struct DateRangePickerTheme {
    std::optional<graphics::Color> accent;
    std::optional<graphics::Color> text;
    std::optional<graphics::Color> selection;
    std::optional<graphics::Color> disabled;
    std::optional<graphics::Color> lines;
    std::optional<graphics::Color> weekdays;
    std::optional<graphics::Color> secondarySelection;
    std::optional<graphics::Color> headerTint;
    bool fullScreen = false;
    bool showsTime = false;
    bool compact = false;
    std::optional<graphics::Color> barTint;
    std::optional<graphics::Image> closeImage;
};

/// A screen for choosing a range of days within the selectable range, in a calendar: a bar
/// with Cancel and Done, the two ends chosen so far, the month shown with buttons to the
/// months before and after, and the month's days as buttons. The first day touched is the
/// start, a later one the end; one earlier than the start starts again. The arrow keys move
/// a focus over the days, Return chooses the focused day, Escape cancels. A phone theme
/// (`fullScreen`) shows it over the whole screen, any other in a popover without an arrow,
/// over the middle of the view its popover is anchored to, or of the screen.
///
/// Done and Cancel close the picker, then tell the delegate (held weakly); a dismissal by
/// the user some other way (a touch outside, Escape) is a cancel, told once.
class DateRangePicker : public ui::ViewController {
  public:
    DateRangePicker();
    std::string className() const override { return "DateRangePicker"; }

    /// The look of the pickers made from now on (the component's current theme).
    static DateRangePickerTheme& currentTheme();
    DateRangePickerTheme theme = currentTheme();
    /// The days that can be picked.
    std::optional<core::DateInterval> selectableRange;
    /// The calendar the days are shown in ("gregorian").
    std::string calendarIdentifier = "gregorian";

    std::shared_ptr<DateRangePickerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<DateRangePickerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    /// The range shown when the picker opens.
    std::optional<core::DateInterval> initialRange;

    /// Closes the picker and hands the delegate the range (the user's Done).
    void userPick(std::optional<core::DateInterval> interval);
    /// Closes the picker and tells the delegate it went without a choice (the user's Cancel).
    void userCancel();

    // What the user sees and touches -------------------------------------------------------
    /// The first instant of the month shown.
    core::Date shownMonth() const { return shownMonth_; }
    /// The ends chosen so far (first instants of their days).
    const std::optional<core::Date>& startDay() const { return start_; }
    const std::optional<core::Date>& endDay() const { return end_; }
    /// The range Done hands over: the start day's first instant to the end day's last second
    /// (the start day's when no end was chosen), kept within the selectable range.
    std::optional<core::DateInterval> chosenRange() const;
    /// The day buttons of the month shown, first of the month first; a day's accessibility
    /// label is its full date ("December 13, 2026").
    const std::vector<std::shared_ptr<ui::Button>>& dayButtons() const { return dayButtons_; }
    std::shared_ptr<ui::Button> cancelButton() const { return cancel_; }
    std::shared_ptr<ui::Button> doneButton() const { return done_; }
    std::shared_ptr<ui::Button> previousMonthButton() const { return previous_; }
    std::shared_ptr<ui::Button> nextMonthButton() const { return next_; }
    std::shared_ptr<ui::Label> monthLabel() const { return month_; }
    std::shared_ptr<ui::Label> startLabel() const { return startValue_; }
    std::shared_ptr<ui::Label> endLabel() const { return endValue_; }
    const std::optional<core::Date>& focusedDay() const { return focus_; }

    /// Chooses a day as a touch on it does; false when it cannot be picked.
    bool chooseDay(core::Date day);
    /// Shows the month after (+1) or before (-1) the one shown.
    void showMonth(int step);
    /// A key pressed while the picker is in front ("Left", "Right", "Up", "Down", "Return",
    /// "Escape"); whether the picker used it.
    bool pressKey(const std::string& key);

    void loadView() override;
    void layoutContainedViews() override;
    void viewDidAppear(bool animated) override;
    /// Escape or a touch outside: the picker's Cancel, also where it fills the screen.
    bool dismissAsUser() override;
    void viewDidDisappear(bool animated) override;

  private:
    bool selectable(core::Date day) const;
    void rebuildMonth();
    void refreshEnds();
    void finish();

    std::weak_ptr<DateRangePickerDelegate> delegate_;
    bool finished_ = false;
    core::Date shownMonth_;
    std::optional<core::Date> start_;
    std::optional<core::Date> end_;
    std::optional<core::Date> focus_;
    std::vector<core::Date> days_;
    std::shared_ptr<ui::View> bar_;
    std::shared_ptr<ui::Button> cancel_;
    std::shared_ptr<ui::Button> done_;
    std::shared_ptr<ui::Label> startTitle_;
    std::shared_ptr<ui::Label> endTitle_;
    std::shared_ptr<ui::Label> startValue_;
    std::shared_ptr<ui::Label> endValue_;
    std::shared_ptr<ui::Button> previous_;
    std::shared_ptr<ui::Button> next_;
    std::shared_ptr<ui::Label> month_;
    std::vector<std::shared_ptr<ui::Label>> weekdays_;
    std::vector<std::shared_ptr<ui::Button>> dayButtons_;
    std::vector<std::shared_ptr<ui::View>> lines_;
};

}  // namespace platform::components
