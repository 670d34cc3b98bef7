#pragma once

#include <memory>
#include <optional>

#include "platform/core/date.hpp"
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

/// A screen for choosing a range of days. The delegate is held weakly. `userPick` and
/// `userCancel` act as the user.
class DateRangePicker : public ui::ViewController {
  public:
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
