/*
 * Builds and lays out the rows of a menu list at a fixed height per row. The constructor turns
 * each action into a row of five parts added in a fixed order: check, title, image, separator and
 * a full-row button. layoutSubviews places them by that index, so the two must change together.
 * preferredSize measures the titles to give the width the menu controller presents at. Each button
 * reports its row's index, which is the action's position in actions_.
 */
#include "platform/ui/menu_list_view.hpp"

#include <algorithm>

#include "platform/graphics/font.hpp"

namespace platform::ui {

namespace {

constexpr double kCheckWidth = 32;
constexpr double kImageSide = 22;
constexpr double kListMargin = 16;
constexpr double kMaximumWidth = 320;

// Depth first: the menu's own actions, then each submenu in full before the next one. A menu [A,
// B] with submenus S1 [C, whose own submenu holds D] and S2 [E] gives A, B, C, D, E.
void addActions(const Menu& menu, std::vector<MenuAction>& out) {
    out.insert(out.end(), menu.actions.begin(), menu.actions.end());
    for (const auto& submenu : menu.submenus) {
        addActions(submenu, out);
    }
}

}  // namespace

std::vector<MenuAction> MenuListView::flatten(const Menu& menu) {
    std::vector<MenuAction> actions;
    addActions(menu, actions);
    return actions;
}

MenuListView::MenuListView(std::vector<MenuAction> actions, Choice choose)
    : actions_(std::move(actions)) {
    setBackgroundColor(graphics::Color::secondarySystemBackground());
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        const auto& action = actions_[i];
        auto row = std::make_shared<View>();
        auto check = std::make_shared<Label>();
        // A checkmark for on, a dash for mixed and an empty string for off; the check column is
        // laid out at kCheckWidth in every case.
        check->setText(action.state == MenuElementState::on      ? std::string("\u2713")
                       : action.state == MenuElementState::mixed ? std::string("\u2013")
                                                                 : std::string());
        check->setTextAlignment(graphics::TextAlignment::center);
        check->setFont(graphics::Font::systemFont(17, graphics::FontWeight::semibold));
        auto title = std::make_shared<Label>();
        title->setText(action.title);
        title->setFont(graphics::Font::systemFont(17));
        // Destructive takes precedence, so a disabled destructive action stays red even though its
        // button is disabled below.
        const auto colour = action.destructive ? graphics::Color::systemRed()
                            : action.disabled  ? graphics::Color::tertiaryLabel()
                                               : graphics::Color::label();
        title->setTextColor(colour);
        check->setTextColor(colour);
        auto image = std::make_shared<ImageView>();
        if (action.image) {
            image->setImage(
                action.image->withRenderingMode(graphics::ImageRenderingMode::alwaysTemplate));
        }
        image->setContentMode(ContentMode::scaleAspectFit);
        image->setTintColor(colour);
        auto line = std::make_shared<View>();
        line->setBackgroundColor(graphics::Color::separator());
        // The last row has no separator under it.
        line->setHidden(i + 1 == actions_.size());
        auto button = std::make_shared<Button>(ButtonType::custom);
        button->setAccessibilityLabel(action.title);
        button->setEnabled(!action.disabled);
        button->addAction(
            [choose, i](Control&) {
                if (choose) {
                    choose(i);
                }
            },
            controlEventTouchUpInside);
        // layoutSubviews reads this order back from subviews(). The button comes last so it lies
        // over the other parts and takes the touch.
        for (const auto& part :
             {std::static_pointer_cast<View>(check), std::static_pointer_cast<View>(title),
              std::static_pointer_cast<View>(image), line,
              std::static_pointer_cast<View>(button)}) {
            row->addSubview(part);
        }
        addSubview(row);
        rows_.push_back(row);
        buttons_.push_back(button);
    }
}

graphics::Size MenuListView::preferredSize() const {
    // Starts at kWidth, grows to the widest title plus check, image and margins, then is capped at
    // kMaximumWidth. A 150-point title needs 32 + 150 + 16 + 22 + 16 = 236, so the width stays
    // 250. A 280-point title needs 366, which is cut to 320. Three actions give a height of 132.
    double width = kWidth;
    for (const auto& action : actions_) {
        // A throwaway label with the rows' title font measures each title's one-line width.
        Label probe;
        probe.setFont(graphics::Font::systemFont(17));
        probe.setText(action.title);
        width = std::max(width, kCheckWidth + probe.intrinsicContentSize().width + kListMargin +
                                    kImageSide + kListMargin);
    }
    return {std::min(width, kMaximumWidth), kRowHeight * static_cast<double>(actions_.size())};
}

void MenuListView::layoutSubviews() {
    View::layoutSubviews();
    const double width = bounds().width();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const auto& row = rows_[i];
        // Rows stack from the top, row i starting at 44 × i.
        row->setFrame(graphics::Rect(0, kRowHeight * static_cast<double>(i), width, kRowHeight));
        const auto& parts = row->subviews();
        // check, title, image, line, button: the order they were added in.
        parts[0]->setFrame(graphics::Rect(0, 0, kCheckWidth, kRowHeight));
        // At a width of 250 the title spans 250 − 32 − 22 − 32 = 164 points from x 32. The max
        // with 0 stops a narrow list giving it a negative width.
        parts[1]->setFrame(graphics::Rect(
            kCheckWidth, 0, std::max(0.0, width - kCheckWidth - kImageSide - 2 * kListMargin),
            kRowHeight));
        // At a width of 250 the image sits at x 212, y 11, vertically centred in the row.
        parts[2]->setFrame(graphics::Rect(width - kListMargin - kImageSide,
                                          (kRowHeight - kImageSide) / 2, kImageSide, kImageSide));
        // The separator is the bottom half point of the row.
        parts[3]->setFrame(graphics::Rect(0, kRowHeight - 0.5, width, 0.5));
        parts[4]->setFrame(row->bounds());
    }
}

}  // namespace platform::ui
