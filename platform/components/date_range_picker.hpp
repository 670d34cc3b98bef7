#pragma once

#include <memory>
#include <optional>

#include "platform/core/date.hpp"
#include "platform/graphics/color.hpp"
#include "platform/graphics/image.hpp"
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

/// A screen for choosing a range of days within the selectable range, in a calendar. The
/// delegate is held weakly. `userPick` and `userCancel` act as the user.
class DateRangePicker : public ui::ViewController {
  public:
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

    void userPick(std::optional<core::DateInterval> interval) {
        if (auto target = delegate()) {
            target->dateRangePickerDidPick(*this, interval);
        }
    }
    void userCancel() {
        if (auto target = delegate()) {
            target->dateRangePickerDidCancel(*this);
        }
    }

  private:
    std::weak_ptr<DateRangePickerDelegate> delegate_;
};

}  // namespace platform::components
