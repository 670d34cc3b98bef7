/*
 * A small popover sheet offering a single "Open" action for a named file, plus a cancel button.
 * loadView builds the header, menu and cancel button, lays them out in a vertical stack and
 * derives the preferred height from the result. finished_ guards every exit (finish, close,
 * dismissAsUser, viewDidDisappear), so the open or dismissed callback runs at most once; close
 * ends without calling either.
 */
#include "platform/components/open_in_menu.hpp"

#include "platform/graphics/font.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/menu_list_view.hpp"
#include "platform/ui/sheet_parts.hpp"

namespace platform::components {

namespace {

using ui::SheetParts;
constexpr double kPopoverWidth = 320;

}  // namespace

OpenInMenuController::OpenInMenuController(std::string fileName, std::function<void()> open,
                                           std::function<void()> dismissed)
    : fileName_(std::move(fileName)), open_(std::move(open)), dismissed_(std::move(dismissed)) {}

void OpenInMenuController::loadView() {
    // The 300-point height is provisional; the preferred size set after layout replaces it.
    auto root = std::make_shared<ui::View>(graphics::Rect(0, 0, kPopoverWidth, 300));
    root->setBackgroundColor(graphics::Color::systemGroupedBackground());

    header_ = std::make_shared<ui::View>();
    SheetParts::stylePanel(*header_);
    auto name = std::make_shared<ui::Label>();
    name->setText(fileName_);
    name->setFont(graphics::Font::systemFont(15, graphics::FontWeight::semibold));
    // Zero lines lets a long file name wrap; its height is measured during layout.
    name->setNumberOfLines(0);
    name->setTextAlignment(graphics::TextAlignment::center);
    header_->addSubview(name);
    root->addSubview(header_);

    // The closures hold a weak pointer so the menu and button do not keep the controller alive;
    // the static cast relies on that pointer being this controller.
    std::weak_ptr<ViewController> weak = weak_from_this();
    auto choices = std::make_shared<ui::MenuListView>(
        std::vector<ui::MenuAction>{
            ui::MenuAction{"Open", std::nullopt, ui::MenuElementState::off, false, false, {}}},
        [weak](std::size_t) {
            if (auto self = std::static_pointer_cast<OpenInMenuController>(weak.lock())) {
                self->finish(self->open_);
            }
        });
    SheetParts::stylePanel(*choices);
    choices_ = choices;
    root->addSubview(choices_);

    cancel_ = SheetParts::cancelButton([weak] {
        if (auto self = std::static_pointer_cast<OpenInMenuController>(weak.lock())) {
            self->finish(self->dismissed_);
        }
    });
    root->addSubview(cancel_);
    setView(root);
    layoutContainedViews();
    // The popover height ends at the cancel button's bottom plus one margin, fitting the content.
    setPreferredContentSize({kPopoverWidth, cancel_->frame().maxY() + SheetParts::kMargin});
}

void OpenInMenuController::layoutContainedViews() {
    auto root = viewIfLoaded();
    // Before loadView, header_ is null and layout is skipped.
    if (!root || !header_) {
        return;
    }
    const double width = std::max(0.0, root->bounds().width() - 2 * SheetParts::kMargin);
    // Relies on the name label being the header's first subview, as loadView adds it.
    auto name = header_->subviews().front();
    const double nameWidth = std::max(0.0, width - 2 * SheetParts::kInset);
    // 1000 serves as an effectively unbounded height for measuring the wrapped name.
    const double nameHeight = name->sizeThatFits({nameWidth, 1000}).height;
    name->setFrame(graphics::Rect(SheetParts::kInset, SheetParts::kInset, nameWidth, nameHeight));
    double y = SheetParts::kMargin;
    header_->setFrame(
        graphics::Rect(SheetParts::kMargin, y, width, nameHeight + 2 * SheetParts::kInset));
    y = header_->frame().maxY() + SheetParts::kMargin;
    choices_->setFrame(graphics::Rect(SheetParts::kMargin, y, width, ui::MenuListView::kRowHeight));
    // Only half a margin separates the menu from the cancel button.
    y = choices_->frame().maxY() + SheetParts::kMargin / 2;
    cancel_->setFrame(graphics::Rect(SheetParts::kMargin, y, width, SheetParts::kCancelHeight));
}

void OpenInMenuController::finish(const std::function<void()>& then) {
    if (finished_) {
        return;
    }
    finished_ = true;
    // When presented, the callback is passed to dismiss; otherwise it runs at once.
    if (presentingViewController()) {
        dismiss(true, then);
    } else if (then) {
        then();
    }
}

void OpenInMenuController::close(bool animated) {
    if (finished_) {
        return;
    }
    // Marks the sheet finished without calling either callback, so a later disappearance reports
    // nothing.
    finished_ = true;
    if (presentingViewController()) {
        dismiss(animated);
    }
}

bool OpenInMenuController::dismissAsUser() {
    // False tells the caller nothing happened: the sheet has already finished or is not presented.
    if (finished_ || !presentingViewController()) {
        return false;
    }
    finish(dismissed_);
    return true;
}

void OpenInMenuController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    // Closed by the user some other way (a popover's own dismissal): a dismissal, told once.
    if (!finished_ && isBeingDismissed()) {
        finished_ = true;
        if (dismissed_) {
            dismissed_();
        }
    }
}

}  // namespace platform::components
