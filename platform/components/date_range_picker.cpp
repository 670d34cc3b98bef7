/*
 * Presents a month grid for picking a start and end day, with a bar holding Cancel and Done, two
 * labels for the chosen ends, month arrows and weekday initials. loadView builds the fixed views
 * and the starting state (chosen ends, shown month, focus). rebuildMonth then replaces the day
 * buttons for shownMonth_, and refreshEnds restyles them from start_, end_ and focus_.
 * layoutContainedViews places everything, setting the days in a seven-column grid offset by the
 * weekday of the month's first day. Touches and keys go to chooseDay, showMonth and pressKey,
 * which update that state and rebuild or refresh, while Done, Cancel and a user dismissal all pass
 * through finished_ so the delegate hears once.
 */
#include "platform/components/date_range_picker.hpp"

#include <algorithm>

#include "platform/core/clock.hpp"
#include "platform/core/date_formatting.hpp"
#include "platform/graphics/font.hpp"
#include "platform/graphics/screen.hpp"
#include "platform/ui/input_event.hpp"
#include "platform/ui/popover_presentation_controller.hpp"

namespace platform::components {

namespace {

constexpr double kBarHeight = 50;
constexpr double kEndsHeight = 56;
constexpr double kMonthHeight = 44;
constexpr double kWeekdayHeight = 24;
constexpr double kDayHeight = 44;
/// Low enough for six weeks on a phone's side, high enough for a day's number.
constexpr double kMinimumDayHeight = 28;
constexpr double kMargin = 16;
// Six rows hold a 31-day month that starts in the seventh column of a seven-day week: 6 empty
// cells plus 31 days fill slots 0 to 36, and slot 36 is in row 5.
constexpr int kWeekRows = 6;
// The height adds the bar, the ends, the month header, the weekday row, six week rows at full day
// height and a margin: 50 + 56 + 44 + 24 + 6 × 44 + 16 = 454 points, at 360 wide.
constexpr graphics::Size kPopoverSize{360, kBarHeight + kEndsHeight + kMonthHeight +
                                               kWeekdayHeight + kWeekRows* kDayHeight + kMargin};

// Copies the current format context and swaps in only the picker's calendar; each method rebuilds
// it from calendarIdentifier rather than keeping one.
core::DateFormatContext context(const std::string& calendarIdentifier) {
    auto made = core::DateFormatContext::current();
    made.calendarIdentifier = calendarIdentifier;
    return made;
}

// Gets the day number by formatting with the "d" pattern and parsing the text; an empty result
// counts as day 1.
int dayOfMonth(core::Date day, const core::DateFormatContext& within) {
    const std::string text = core::formatDate(day, "d", within);
    return text.empty() ? 1 : std::stoi(text);
}

// Steps back from the day's start by one less than its day number, so the 17th moves back 16 days
// to the 1st; the outer startOfDay keeps the result a first instant, as shownMonth_ is meant to
// be.
core::Date monthStart(core::Date day, const core::Calendar& calendar,
                      const core::DateFormatContext& within) {
    const auto start = calendar.startOfDay(day);
    return calendar.startOfDay(calendar.addingDays(start, 1 - dayOfMonth(start, within)));
}

// Theme colours are optional; each unset one falls back to the colour chosen at the call.
graphics::Color orDefault(const std::optional<graphics::Color>& colour, graphics::Color fallback) {
    return colour ? *colour : fallback;
}

// A system button whose title turns the tertiary label colour while disabled, used for the bar's
// items and the month arrows.
std::shared_ptr<ui::Button> textButton(const std::string& title, const graphics::Color& tint,
                                       graphics::FontWeight weight) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::system);
    button->setTitle(title);
    button->setTitleColor(tint);
    button->setTitleColor(graphics::Color::tertiaryLabel(), ui::controlStateDisabled);
    button->titleLabel()->setFont(graphics::Font::systemFont(17, weight));
    return button;
}

/// The picker's root: in front, it is the first responder, so the arrow keys, Return and
/// Escape reach the picker through the responder chain.
class PickerKeyView : public ui::View {
  public:
    // Holds the picker weakly, so a key arriving after the picker is gone is reported unused.
    PickerKeyView(graphics::Rect frame, std::weak_ptr<DateRangePicker> picker)
        : ui::View(frame), picker_(std::move(picker)) {}

    bool canBecomeFirstResponder() const override { return true; }
    bool isFirstResponder() const override { return firstResponder_; }
    // Clears other first responders only on the first call; calling it again keeps the status and
    // still reports success.
    bool becomeFirstResponder() override {
        if (!firstResponder_) {
            resignOtherFirstResponders();
        }
        firstResponder_ = true;
        return true;
    }
    bool resignFirstResponder() override {
        firstResponder_ = false;
        return true;
    }
    // Passes the key's name to pressKey and returns whether the picker used it.
    bool keyPressed(ui::Key key) override {
        auto picker = picker_.lock();
        return picker && picker->pressKey(ui::nameOfKey(key));
    }

  private:
    std::weak_ptr<DateRangePicker> picker_;
    bool firstResponder_ = false;
};

}  // namespace

// One theme for the process, made on first use; each picker copies it into its theme member when
// constructed, so later changes reach only pickers made afterwards.
DateRangePickerTheme& DateRangePicker::currentTheme() {
    static DateRangePickerTheme theme;
    return theme;
}

// Reads theme.fullScreen, which the member initialiser has already copied, so changing theme after
// construction does not change the presentation style.
DateRangePicker::DateRangePicker() {
    if (theme.fullScreen) {
        setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
    } else {
        setModalPresentationStyle(ui::ModalPresentationStyle::popover);
        setPreferredContentSize(kPopoverSize);
    }
}

// A day passes when it lies between the first instant of the range's start day and the range's end
// instant. Because days arrive as first instants, an end at 15:00 on 10 March still admits 10
// March 00:00.
bool DateRangePicker::selectable(core::Date day) const {
    if (!selectableRange) {
        return true;
    }
    const core::Calendar calendar(context(calendarIdentifier));
    return day >= calendar.startOfDay(selectableRange->start) && day <= selectableRange->end;
}

// Without a start there is no range. With a start but no end the range is that single day, e.g. 3
// March 00:00 to 3 March 23:59:59.
std::optional<core::DateInterval> DateRangePicker::chosenRange() const {
    if (!start_) {
        return std::nullopt;
    }
    const core::Calendar calendar(context(calendarIdentifier));
    core::DateInterval range{*start_,
                             calendar.settingTimeOfDay(end_.value_or(*start_), 23, 59, 59)};
    // Clamps both ends into the selectable range, so a start on the range's first day begins at
    // the range's own start instant rather than at midnight.
    if (selectableRange) {
        range.start = std::max(range.start, selectableRange->start);
        range.end = std::min(range.end, selectableRange->end);
    }
    return range;
}

void DateRangePicker::loadView() {
    const auto within = context(calendarIdentifier);
    const core::Calendar calendar(within);
    const auto accent = orDefault(theme.accent, graphics::Color::systemBlue());
    const auto text = orDefault(theme.text, graphics::Color::label());
    // The root takes the main screen's bounds when full screen, otherwise the popover's fixed
    // size.
    auto root = std::make_shared<PickerKeyView>(
        theme.fullScreen ? graphics::Screen::main().bounds
                         : graphics::Rect(0, 0, kPopoverSize.width, kPopoverSize.height),
        std::static_pointer_cast<DateRangePicker>(shared_from_this()));
    root->setBackgroundColor(graphics::Color::systemBackground());
    // Made here, not while constructing: the presentation keeps a weak reference to this.
    if (auto popover = popoverPresentationController()) {
        // Without an arrow: over the middle of its anchor, or of the screen without one.
        popover->setPermittedArrowDirections(0);
    }
    // The actions capture this getter rather than the picker itself, so a button's action does not
    // hold the picker, and a touch after the picker is gone does nothing.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    auto self = [weak] { return std::static_pointer_cast<DateRangePicker>(weak.lock()); };

    bar_ = std::make_shared<ui::View>();
    bar_->setBackgroundColor(
        orDefault(theme.barTint, graphics::Color::secondarySystemBackground()));
    // On a tinted bar the bar's own items are white, as a navigation bar's are.
    const auto barItems = theme.barTint ? graphics::Color::white() : accent;
    cancel_ = textButton("Cancel", barItems, graphics::FontWeight::regular);
    cancel_->addAction(
        [self](ui::Control&) {
            if (auto picker = self()) {
                picker->userCancel();
            }
        },
        ui::controlEventTouchUpInside);
    done_ = textButton("Done", barItems, graphics::FontWeight::semibold);
    done_->addAction(
        [self](ui::Control&) {
            if (auto picker = self()) {
                // Done hands over chosenRange as it is at the touch, which is nullopt when no
                // start was chosen.
                picker->userPick(picker->chosenRange());
            }
        },
        ui::controlEventTouchUpInside);
    bar_->addSubview(cancel_);
    bar_->addSubview(done_);
    root->addSubview(bar_);

    // Makes a centred label and adds it to the root; used for the two titles and the two value
    // labels.
    auto endLabel = [&](const std::string& title, graphics::Font font, graphics::Color colour) {
        auto label = std::make_shared<ui::Label>();
        label->setText(title);
        label->setFont(font);
        label->setTextColor(colour);
        label->setTextAlignment(graphics::TextAlignment::center);
        root->addSubview(label);
        return label;
    };
    const auto secondary = graphics::Color::secondaryLabel();
    startTitle_ =
        endLabel("Start", graphics::Font::systemFont(12), graphics::Color::secondaryLabel());
    endTitle_ = endLabel("End", graphics::Font::systemFont(12), graphics::Color::secondaryLabel());
    // The value labels start empty; refreshEnds at the end of loadView fills them.
    startValue_ =
        endLabel("", graphics::Font::systemFont(17, graphics::FontWeight::semibold), text);
    endValue_ = endLabel("", graphics::Font::systemFont(17, graphics::FontWeight::semibold), text);

    const auto headerTint = orDefault(theme.headerTint, text);
    // The month arrows belong to the header, so they take its tint; the accent marks choices.
    previous_ = textButton("\u2039", headerTint, graphics::FontWeight::semibold);
    previous_->setAccessibilityLabel(std::string("Previous month"));
    previous_->addAction(
        [self](ui::Control&) {
            if (auto picker = self()) {
                picker->showMonth(-1);
            }
        },
        ui::controlEventTouchUpInside);
    next_ = textButton("\u203a", headerTint, graphics::FontWeight::semibold);
    next_->setAccessibilityLabel(std::string("Next month"));
    next_->addAction(
        [self](ui::Control&) {
            if (auto picker = self()) {
                picker->showMonth(1);
            }
        },
        ui::controlEventTouchUpInside);
    month_ = std::make_shared<ui::Label>();
    month_->setFont(graphics::Font::systemFont(17, graphics::FontWeight::semibold));
    month_->setTextColor(headerTint);
    month_->setTextAlignment(graphics::TextAlignment::center);
    // The arrows and the month label go on the root; their frames come from layoutContainedViews.
    for (const auto& part :
         {std::static_pointer_cast<ui::View>(previous_), std::static_pointer_cast<ui::View>(next_),
          std::static_pointer_cast<ui::View>(month_)}) {
        root->addSubview(part);
    }

    // Weekday initials from the locale's first weekday on.
    const auto weekStart = calendar.startOfWeek(core::now());
    for (int i = 0; i < 7; ++i) {
        auto label = std::make_shared<ui::Label>();
        // The "EEEEE" pattern gives each weekday's narrowest name. Counting from startOfWeek keeps
        // the order matching the grid's columns, which also count from startOfWeek.
        label->setText(core::formatDate(calendar.addingDays(weekStart, i), "EEEEE", within));
        label->setFont(graphics::Font::systemFont(12, graphics::FontWeight::semibold));
        label->setTextColor(secondary);
        label->setTextAlignment(graphics::TextAlignment::center);
        root->addSubview(label);
        weekdays_.push_back(label);
    }
    // Two hairlines: lines_[0] goes under the ends, lines_[1] under the weekday initials.
    for (int i = 0; i < 2; ++i) {
        auto line = std::make_shared<ui::View>();
        line->setBackgroundColor(orDefault(theme.lines, graphics::Color::separator()));
        root->addSubview(line);
        lines_.push_back(line);
    }
    // The view is set before the state below because rebuildMonth and refreshEnds do nothing while
    // isViewLoaded() is false.
    setView(root);

    // Both ends are cut to their days' first instants, the form chooseDay keeps them in.
    if (initialRange) {
        start_ = calendar.startOfDay(initialRange->start);
        end_ = calendar.startOfDay(initialRange->end);
    }
    // Opens on the initial range's start, else on the selectable range's end, else on now; the
    // focus starts on that same day.
    const core::Date opening = initialRange      ? initialRange->start
                               : selectableRange ? selectableRange->end
                                                 : core::now();
    shownMonth_ = monthStart(opening, calendar, within);
    focus_ = calendar.startOfDay(opening);
    rebuildMonth();
    refreshEnds();
}

void DateRangePicker::showMonth(int step) {
    const auto within = context(calendarIdentifier);
    const core::Calendar calendar(within);
    // From the middle of the month, so a step never skips or repeats a month.
    const auto middle = calendar.addingDays(shownMonth_, 14);
    // For example, with 1 January shown the middle is 15 January: +30 days is 14 February, giving
    // 1 February, and -30 days is 16 December, giving 1 December.
    shownMonth_ = monthStart(calendar.addingDays(middle, step * 30), calendar, within);
    // A focus outside the new month moves to its first day, so the arrow keys go on from a day
    // that is visible.
    if (focus_ && !calendar.isSameDay(monthStart(*focus_, calendar, within), shownMonth_)) {
        focus_ = shownMonth_;
    }
    rebuildMonth();
}

// Replaces every day button for shownMonth_ and keeps days_ parallel to dayButtons_, index for
// index, which refreshEnds and layoutContainedViews rely on.
void DateRangePicker::rebuildMonth() {
    if (!isViewLoaded()) {
        return;
    }
    const auto within = context(calendarIdentifier);
    const core::Calendar calendar(within);
    month_->setText(core::formatDate(shownMonth_, "LLLL y", within));
    for (const auto& button : dayButtons_) {
        button->removeFromSuperview();
    }
    dayButtons_.clear();
    days_.clear();
    const auto text = orDefault(theme.text, graphics::Color::label());
    const auto disabled = orDefault(theme.disabled, graphics::Color::tertiaryLabel());
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // Walks day by day from the 1st while each day's month start is still the shown month; a
    // 28-day February yields 28 buttons, and the step to 1 March ends the loop.
    for (auto day = shownMonth_; calendar.isSameDay(monthStart(day, calendar, within), shownMonth_);
         day = calendar.startOfDay(calendar.addingDays(day, 1))) {
        auto button = std::make_shared<ui::Button>(ui::ButtonType::custom);
        button->setTitle(std::to_string(dayOfMonth(day, within)));
        button->setAccessibilityLabel(core::formatDate(day, core::DateFormatStyle::longStyle,
                                                       core::DateFormatStyle::none, within));
        button->setTitleColor(text);
        button->setTitleColor(disabled, ui::controlStateDisabled);
        button->setEnabled(selectable(day));
        // A first radius only; layoutContainedViews resets it to half the side it finally gives
        // the button.
        button->layer().cornerRadius = kDayHeight / 2 - 2;
        // Each button captures its own day and a weak picker, so a touch chooses exactly that day.
        button->addAction(
            [weak, day](ui::Control&) {
                if (auto picker = std::static_pointer_cast<DateRangePicker>(weak.lock())) {
                    picker->chooseDay(day);
                }
            },
            ui::controlEventTouchUpInside);
        view()->addSubview(button);
        dayButtons_.push_back(button);
        days_.push_back(day);
        // Stops after the 32nd button at most.
        if (days_.size() > 31) {
            break;  // a calendar that never turns the month
        }
    }
    // Previous is enabled only while the shown month starts after the range's start; showing March
    // with a range from 10 March disables it, since 1 March is not after 10 March.
    previous_->setEnabled(!selectableRange || shownMonth_ > selectableRange->start);
    // Next stays enabled while the first day after the shown month is within the range's end; with
    // April shown, 1 April plus 30 days gives 1 May.
    next_->setEnabled(!selectableRange ||
                      calendar.addingDays(shownMonth_, static_cast<int>(days_.size())) <=
                          selectableRange->end);
    // The new buttons take their colours from refreshEnds and need frames, hence the layout
    // request.
    refreshEnds();
    view()->setNeedsLayout();
}

void DateRangePicker::refreshEnds() {
    if (!isViewLoaded()) {
        return;
    }
    const auto within = context(calendarIdentifier);
    const core::Calendar calendar(within);
    // An en dash shows for an end not yet chosen.
    auto shown = [&](const std::optional<core::Date>& day) {
        return day ? core::formatDate(*day, core::DateFormatStyle::mediumStyle,
                                      core::DateFormatStyle::none, within)
                   : std::string("\u2013");
    };
    startValue_->setText(shown(start_));
    // With only a start, the end label repeats the start, matching chosenRange's one-day range.
    endValue_->setText(shown(end_ ? end_ : start_));
    const auto accent = orDefault(theme.accent, graphics::Color::systemBlue());
    // The theme's selection tint is a bar colour, too light behind dark digits: the days
    // between the ends take a wash of the accent instead.
    const auto between = accent.withAlphaComponent(0.25);
    const auto text = orDefault(theme.text, graphics::Color::label());
    for (std::size_t i = 0; i < days_.size(); ++i) {
        const auto day = days_[i];
        // The ends match by isSameDay, but the days between are compared by instant, which works
        // because days_, start_ and end_ all hold first instants of days.
        const bool isEnd = (start_ && calendar.isSameDay(day, *start_)) ||
                           (end_ && calendar.isSameDay(day, *end_));
        const bool inside = start_ && end_ && day > *start_ && day < *end_;
        auto& button = *dayButtons_[i];
        button.setBackgroundColor(isEnd ? accent : inside ? between : graphics::Color::clear());
        button.setTitleColor(isEnd ? graphics::Color::white() : text);
        button.setOwnerDrawsSelection(true);
        button.setSelected(isEnd || inside);
        // The focus ring is separate from the selection: a 1.5-point accent border on the focused
        // day only.
        const bool focused = focus_ && calendar.isSameDay(day, *focus_);
        button.layer().borderWidth = focused ? 1.5 : 0;
        button.layer().borderColor = accent;
    }
}

bool DateRangePicker::chooseDay(core::Date day) {
    const core::Calendar calendar(context(calendarIdentifier));
    // Cutting to the day's first instant before the check means any instant within a day picks
    // that day.
    day = calendar.startOfDay(day);
    if (!selectable(day)) {
        return false;
    }
    // A touch makes a fresh start when none is set, when a range is already complete, or when the
    // day is before the start; otherwise it is the end. With start on the 5th, touching the 9th
    // sets the end; touching the 2nd next restarts at the 2nd; touching the start day itself makes
    // a one-day range.
    if (!start_ || end_ || day < *start_) {
        start_ = day;
        end_.reset();
    } else {
        end_ = day;
    }
    // The chosen day takes the focus, so the arrow keys go on from it.
    focus_ = day;
    refreshEnds();
    return true;
}

bool DateRangePicker::pressKey(const std::string& key) {
    const auto within = context(calendarIdentifier);
    const core::Calendar calendar(within);
    // Left and Right move one day, Up and Down one week; any other key gives step 0.
    const int step = key == "Left"    ? -1
                     : key == "Right" ? 1
                     : key == "Up"    ? -7
                     : key == "Down"  ? 7
                                      : 0;
    if (step != 0) {
        const auto moved =
            calendar.startOfDay(calendar.addingDays(focus_.value_or(shownMonth_), step));
        // A move out of the selectable range is swallowed: the key counts as used and the focus
        // stays put.
        if (selectableRange && !selectable(moved)) {
            return true;
        }
        focus_ = moved;
        const auto month = monthStart(moved, calendar, within);
        // Crossing into another month rebuilds the grid, which also refreshes the ends; otherwise
        // only the styling changes.
        if (!calendar.isSameDay(month, shownMonth_)) {
            shownMonth_ = month;
            rebuildMonth();
        } else {
            refreshEnds();
        }
        return true;
    }
    if (key == "Return" || key == "Enter" || key == "Space") {
        // Return, Enter and Space choose the focused day; the key counts as unused when there is
        // no focus or the day cannot be picked.
        return focus_ && chooseDay(*focus_);
    }
    if (key == "Escape") {
        // Escape goes through userCancel, so the later dismissal finds finished_ set and sends no
        // second cancel.
        userCancel();
        return true;
    }
    return false;
}

void DateRangePicker::layoutContainedViews() {
    auto root = viewIfLoaded();
    // Nothing is laid out until loadView has built the views, and bar_ is set there.
    if (!root || !bar_) {
        return;
    }
    const auto area = root->bounds();
    const auto safe = root->safeAreaInsets();
    // Only a full-screen picker starts below the top safe inset; a popover's content starts at 0.
    const double top = theme.fullScreen ? safe.top : 0;
    const double width = area.width();
    // The bar and the lines span the screen; what they hold stays between the safe area's
    // sides (a turned phone's sensor housing).
    const double left = safe.left;
    const double inner = std::max(0.0, width - safe.left - safe.right);
    bar_->setFrame(graphics::Rect(0, 0, width, top + kBarHeight));
    // Cancel and Done are 90 points wide, 3 points in from the bar's top and bottom, and a half
    // margin in from the safe sides.
    cancel_->setFrame(graphics::Rect(left + kMargin / 2, top + 3, 90, kBarHeight - 6));
    done_->setFrame(graphics::Rect(left + inner - kMargin / 2 - 90, top + 3, 90, kBarHeight - 6));
    double y = top + kBarHeight + 6;
    const double half = inner / 2;
    startTitle_->setFrame(graphics::Rect(left, y, half, 16));
    endTitle_->setFrame(graphics::Rect(left + half, y, half, 16));
    startValue_->setFrame(graphics::Rect(left, y + 16, half, 28));
    endValue_->setFrame(graphics::Rect(left + half, y + 16, half, 28));
    // Resets y to the end of the ends section, dropping the 6-point inset used for the labels.
    y = top + kBarHeight + kEndsHeight;
    lines_[0]->setFrame(graphics::Rect(0, y - 0.5, width, 0.5));
    previous_->setFrame(graphics::Rect(left + kMargin / 2, y, kMonthHeight, kMonthHeight));
    next_->setFrame(
        graphics::Rect(left + inner - kMargin / 2 - kMonthHeight, y, kMonthHeight, kMonthHeight));
    // The month label takes what the two arrows and their margins leave, never a negative width.
    month_->setFrame(graphics::Rect(left + kMonthHeight + kMargin, y,
                                    std::max(0.0, inner - 2 * (kMonthHeight + kMargin)),
                                    kMonthHeight));
    y += kMonthHeight;
    // Seven columns share the inner width less a half margin on each side; 360 points with no
    // insets gives (360 − 16) / 7 ≈ 49.1.
    const double column = (inner - 2 * (kMargin / 2)) / 7;
    for (std::size_t i = 0; i < weekdays_.size(); ++i) {
        weekdays_[i]->setFrame(graphics::Rect(left + kMargin / 2 + column * static_cast<double>(i),
                                              y, column, kWeekdayHeight));
    }
    y += kWeekdayHeight;
    lines_[1]->setFrame(graphics::Rect(0, y - 0.5, width, 0.5));
    if (days_.empty()) {
        return;
    }
    // On a short screen (a phone on its side) the weeks share the height left above the
    // safe area's bottom rather than run below it.
    const double rowsRoom = area.maxY() - safe.bottom - y - 2;
    // For example, 140 points of room gives 140 / 6 ≈ 23.3, raised to 28, while 400 points gives
    // 66.7, cut to 44.
    const double dayHeight = std::clamp(rowsRoom / kWeekRows, kMinimumDayHeight, kDayHeight);
    const core::Calendar calendar(context(calendarIdentifier));
    const auto gridStart = calendar.startOfWeek(shownMonth_);
    // lead counts the empty cells before the 1st in its week row; a month whose 1st falls on the
    // week's fourth day has lead 3.
    const auto lead = calendar.calendarDaysBetween(gridStart, shownMonth_);
    // Each day is a circle centred in its cell, whatever the cell's shape: on a phone's side
    // the columns are far wider than the rows are high.
    const double side = std::max(0.0, std::min(column, dayHeight) - 4);
    for (std::size_t i = 0; i < dayButtons_.size(); ++i) {
        // For example, with lead 3 the 8th (i = 7) is slot 10, which puts it in column 3 of row 1.
        const auto slot = lead + static_cast<std::int64_t>(i);
        const double x = left + kMargin / 2 + column * static_cast<double>(slot % 7);
        const double rowY = y + 2 + dayHeight * static_cast<double>(slot / 7);
        dayButtons_[i]->setFrame(
            graphics::Rect(x + (column - side) / 2, rowY + (dayHeight - side) / 2, side, side));
        // A radius of half the side keeps each button a circle at its final size.
        dayButtons_[i]->layer().cornerRadius = side / 2;
    }
}

void DateRangePicker::userPick(std::optional<core::DateInterval> interval) {
    // After the first outcome this returns at once, so a second Done, or a Cancel after Done,
    // tells the delegate nothing.
    if (finished_) {
        return;
    }
    finish();
    if (auto target = delegate()) {
        target->dateRangePickerDidPick(*this, interval);
    }
}

void DateRangePicker::userCancel() {
    // Shares finished_ with userPick and viewDidDisappear, so only one of them reaches the
    // delegate.
    if (finished_) {
        return;
    }
    finish();
    if (auto target = delegate()) {
        target->dateRangePickerDidCancel(*this);
    }
}

void DateRangePicker::finish() {
    // finished_ is set before dismissing, so the viewDidDisappear this dismissal causes sends no
    // extra cancel; the picker is dismissed only when something presented it.
    finished_ = true;
    if (presentingViewController()) {
        dismiss(true);
    }
}

void DateRangePicker::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    // The root becomes first responder once on screen, so keys reach pressKey through
    // PickerKeyView.
    view()->becomeFirstResponder();
}

bool DateRangePicker::dismissAsUser() {
    // Refuses when already finished or not presented; otherwise it turns the dismissal into
    // userCancel, which dismisses the picker itself.
    if (finished_ || !presentingViewController()) {
        return false;
    }
    userCancel();
    return true;
}

void DateRangePicker::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    // Closed by the user without Done or Cancel (a touch outside, Escape): a cancel.
    if (!finished_ && isBeingDismissed()) {
        // finished_ is set before telling the delegate, so it hears this cancel once.
        finished_ = true;
        if (auto target = delegate()) {
            target->dateRangePickerDidCancel(*this);
        }
    }
}

}  // namespace platform::components
