/*
 * Builds and drives the strip of trailing action buttons for one swiped row. begin makes a button
 * per action and records its width. drag and settle move offset_ between 0 and the summed width.
 * layout, which the table calls while placing rows, shifts the cell by offset_ and fits the strip
 * into the space it uncovers. A tap goes through perform to the action's handler, and close resets
 * every piece of swipe state.
 */
#include "platform/ui/table_row_swipe.hpp"

#include <algorithm>

#include "platform/graphics/font.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/table_view.hpp"

namespace platform::ui {
namespace {

graphics::Color swipeButtonColour(const ContextualAction& action) {
    if (action.backgroundColor) {
        return *action.backgroundColor;
    }
    return action.style == ContextualActionStyle::destructive ? graphics::Color::systemRed()
                                                              : graphics::Color::systemGray();
}

std::shared_ptr<Button> makeSwipeButton(const ContextualAction& action) {
    auto button = std::make_shared<Button>(ButtonType::custom);
    button->setBackgroundColor(swipeButtonColour(action));
    button->setTitle(action.title);
    button->setTitleColor(graphics::Color::white());
    button->titleLabel()->setFont(graphics::Font::systemFont(15, graphics::FontWeight::medium));
    if (action.image) {
        button->setImage(action.image);
    }
    return button;
}

}  // namespace

TableRowSwipe::TableRowSwipe(TableView& table) : table_(table) {}

TableRowSwipe::~TableRowSwipe() = default;

void TableRowSwipe::begin(const IndexPath& row,
                          std::shared_ptr<SwipeActionsConfiguration> actions) {
    close();
    row_ = row;
    actions_ = std::move(actions);
    strip_ = std::make_shared<View>();
    strip_->setClipsToBounds(true);
    for (std::size_t i = 0; i < actions_->actions.size(); ++i) {
        auto button = makeSwipeButton(*actions_->actions[i]);
        button->addAction([this, i](Control&) { perform(i); }, controlEventTouchUpInside);
        // Example: a title 30 points wide gives 30 + 2*15 = 60, raised to the 74-point minimum; a
        // title 60 points wide gives 90.
        const double width =
            std::max(kMinimumButtonWidth, button->intrinsicContentSize().width + 2 * kTitlePadding);
        widths_.push_back(width);
        actionsWidth_ += width;
        // The first action trails and lies over the ones before it as they slide out.
        strip_->insertSubview(button, 0);
        buttons_.push_back(std::move(button));
    }
}

void TableRowSwipe::drag(double dx) {
    if (row_ && !performing_) {
        // A leftward drag has a negative dx and grows the offset, for example 20 - (-10) = 30; the
        // clamp keeps it between closed (0) and fully open.
        offset_ = std::clamp(offset_ - dx, 0.0, actionsWidth_);
    }
}

void TableRowSwipe::settle() {
    if (!row_ || performing_) {
        return;
    }
    // Example: with buttons totalling 148 points, a lift at 74 or more opens fully and one at 73
    // closes.
    if (offset_ >= actionsWidth_ / 2) {
        offset_ = actionsWidth_;
    } else {
        close();
    }
}

void TableRowSwipe::close() {
    // Bumping the session first makes any pending completion from perform see a mismatch, so it
    // leaves a later swipe alone.
    ++session_;
    if (strip_) {
        strip_->removeFromSuperview();
    }
    strip_.reset();
    buttons_.clear();
    widths_.clear();
    actions_.reset();
    row_.reset();
    actionsWidth_ = 0;
    offset_ = 0;
    performing_ = false;
    table_.setNeedsLayout();
}

void TableRowSwipe::layout(const std::shared_ptr<View>& cell, const graphics::Rect& rowRect) {
    if (!strip_) {
        return;
    }
    cell->setFrame(rowRect.offsetBy(-offset_, 0));
    if (strip_->superview().get() != &table_) {
        table_.insertSubviewBelow(strip_, cell);
    }
    strip_->setFrame(
        graphics::Rect(rowRect.maxX() - offset_, rowRect.minY(), offset_, rowRect.height()));
    // Each button keeps its full width, so its title never shrinks: the strip clips them,
    // and they spread over the revealed width as their widths share it, the first trailing.
    const double scale = actionsWidth_ > 0 ? offset_ / actionsWidth_ : 0;
    // Example: widths 80 and 60 (total 140), offset 70, scale 0.5: button 0 goes to x = 60*0.5 =
    // 30 and button 1 to x = 0, so button 0 overlaps button 1; at scale 1 they sit side by side at
    // 60 and 0.
    double leading = actionsWidth_;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        leading -= widths_[i];
        buttons_[i]->setFrame(graphics::Rect(leading * scale, 0, widths_[i], rowRect.height()));
    }
}

bool TableRowSwipe::owns(const View& view) const {
    return strip_ && (&view == strip_.get() || view.isDescendant(*strip_));
}

void TableRowSwipe::perform(std::size_t index) {
    if (performing_ || !actions_ || index >= actions_->actions.size() || !row_) {
        return;
    }
    auto action = actions_->actions[index];
    if (!action->handler) {
        close();
        return;
    }
    performing_ = true;
    auto cell = table_.cellForRow(*row_);
    // The weak table pointer tells the completion whether the table still exists, and the saved
    // session tells whether this same swipe is still open.
    const std::weak_ptr<View> table = table_.weak_from_this();
    const auto session = session_;
    // The completion may come much later (an answer from a server): it ends this swipe only
    // if the table and the swipe are still there.
    action->handler(*action, cell.get(), [this, table, session](bool) {
        if (table.lock() && session_ == session) {
            close();
            table_.layoutIfNeeded();
        }
    });
}

}  // namespace platform::ui
