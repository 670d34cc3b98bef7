/*
 * Base class for the add and edit sheets of a voice shortcut. The constructor sets the bar items
 * and title from the kind. loadView builds the views, including a NavigationBar owned by the sheet
 * itself. viewDidLoad connects the items, the field and the delete button to the subclass hooks
 * through a weak pointer, then sets the confirm button's first state. viewDidLayoutSubviews stacks
 * the header, field, footer and, on the edit sheet, the delete button from the top. Subclasses
 * must provide cancelTapped and confirmTapped, and may override deleteTapped. phrase() reads the
 * field once the view is loaded, and the constructor's phrase before that.
 */
#include "platform/components/voice_shortcut_sheet.hpp"

#include <algorithm>

#include "platform/graphics/font.hpp"

namespace platform::components {

namespace {

constexpr double kShortcutBarHeight = 56;
constexpr double kShortcutMargin = 16;
constexpr double kFieldHeight = 52;
constexpr double kDeleteHeight = 50;
constexpr double kCorner = 10;

/// The grouped panels of the system's sheets: white on grey, dark grey on black.
graphics::Color panelColour() {
    return graphics::Color::dynamic({1, 1, 1, 1}, {0.11, 0.11, 0.118, 1});
}

// Trims only spaces, tabs and newlines. Empty or all-blank text gives "", and "  hi \n" gives
// "hi".
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\n");
    if (first == std::string::npos) {
        return {};
    }
    // The length runs from the first kept character to the last one, inclusive. For "  hi ", first
    // is 2 and last is 3, so the length is 2.
    return text.substr(first, text.find_last_not_of(" \t\n") - first + 1);
}

}  // namespace

VoiceShortcutSheet::VoiceShortcutSheet(Kind kind, std::string phrase)
    : kind_(kind), initialPhrase_(std::move(phrase)) {
    cancelItem_ = std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::cancel);
    // The add sheet gets a titled "Add" item in done style. The edit sheet gets the system Done
    // item.
    confirmItem_ =
        kind == Kind::add
            ? std::make_shared<ui::BarButtonItem>(std::string("Add"), ui::BarButtonItemStyle::done)
            : std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::done);
    navigationItem().title = kind == Kind::add ? "Add to Siri" : "Edit Shortcut";
    navigationItem().setLeftBarButtonItem(cancelItem_);
    navigationItem().setRightBarButtonItem(confirmItem_);
}

std::string VoiceShortcutSheet::phrase() const {
    // Before loadView the field is null, so the constructor's phrase is trimmed and returned in
    // the same way.
    return phraseField_ ? trimmed(phraseField_->text()) : trimmed(initialPhrase_);
}

void VoiceShortcutSheet::loadView() {
    // The size is only a starting one. viewDidLayoutSubviews frames every subview from the actual
    // bounds.
    auto root = std::make_shared<ui::View>(graphics::Rect(0, 0, 390, 600));
    root->setBackgroundColor(graphics::Color::systemGroupedBackground());

    bar_ = std::make_shared<ui::NavigationBar>();
    ui::NavigationBarAppearance look;
    // The appearance is built and set on this bar alone, with an opaque grouped background and a
    // semibold 17-point title.
    look.configureWithOpaqueBackground();
    look.backgroundColor = graphics::Color::systemGroupedBackground();
    look.titleTextAttributes.foregroundColor = graphics::Color::label();
    look.titleTextAttributes.font = graphics::Font::systemFont(17, graphics::FontWeight::semibold);
    bar_->setStandardAppearance(look);
    bar_->setTintColor(graphics::Color::systemBlue());
    root->addSubview(bar_);

    phraseHeader_ = std::make_shared<ui::Label>();
    phraseHeader_->setText(std::string("WHEN I SAY"));
    phraseHeader_->setFont(graphics::Font::systemFont(13));
    phraseHeader_->setTextColor(graphics::Color::secondaryLabel());
    root->addSubview(phraseHeader_);

    phraseField_ = std::make_shared<ui::TextField>();
    phraseField_->setText(initialPhrase_);
    phraseField_->setPlaceholder(std::string("Phrase"));
    phraseField_->setAccessibilityLabel(std::string("Phrase"));
    phraseField_->setBackgroundColor(panelColour());
    phraseField_->layer().cornerRadius = kCorner;
    phraseField_->setClearButtonMode(ui::TextFieldViewMode::whileEditing);
    phraseField_->setAdjustsFontSizeToFitWidth(true);
    phraseField_->setMinimumFontSize(12);
    phraseField_->setTintColor(graphics::Color::systemBlue());
    root->addSubview(phraseField_);

    phraseFooter_ = std::make_shared<ui::Label>();
    phraseFooter_->setText(std::string("Siri runs this shortcut when you say the phrase."));
    phraseFooter_->setFont(graphics::Font::systemFont(13));
    phraseFooter_->setTextColor(graphics::Color::secondaryLabel());
    phraseFooter_->setNumberOfLines(0);
    root->addSubview(phraseFooter_);

    // Only the edit sheet creates the delete button. On the add sheet deleteButton_ stays null,
    // which viewDidLoad and the layout both check.
    if (kind_ == Kind::edit) {
        deleteButton_ = std::make_shared<ui::Button>(ui::ButtonType::system);
        deleteButton_->setTitle(std::string("Delete Shortcut"));
        deleteButton_->setTitleColor(graphics::Color::systemRed());
        deleteButton_->titleLabel()->setFont(graphics::Font::systemFont(17));
        deleteButton_->setBackgroundColor(panelColour());
        deleteButton_->layer().cornerRadius = kCorner;
        root->addSubview(deleteButton_);
    }
    setView(root);
}

void VoiceShortcutSheet::viewDidLoad() {
    ViewController::viewDidLoad();
    // Hands the bar this controller, held weakly, so the bar can show its navigation item's title
    // and buttons.
    bar_->showItem(weak_from_this(), std::nullopt);
    // Every action captures only a weak pointer. The sheet owns the items and the field, so a
    // strong capture would keep the sheet alive through its own children. A tap arriving after the
    // sheet is gone does nothing.
    std::weak_ptr<VoiceShortcutSheet> weak =
        std::static_pointer_cast<VoiceShortcutSheet>(shared_from_this());
    cancelItem_->setAction([weak](ui::BarButtonItem&) {
        if (auto sheet = weak.lock()) {
            sheet->cancelTapped();
        }
    });
    confirmItem_->setAction([weak](ui::BarButtonItem&) {
        if (auto sheet = weak.lock()) {
            sheet->confirmTapped();
        }
    });
    phraseField_->addAction(
        [weak](ui::Control&) {
            if (auto sheet = weak.lock()) {
                sheet->phraseChanged();
            }
        },
        ui::controlEventEditingChanged);
    if (deleteButton_) {
        deleteButton_->addAction(
            [weak](ui::Control&) {
                if (auto sheet = weak.lock()) {
                    sheet->deleteTapped();
                }
            },
            ui::controlEventTouchUpInside);
    }
    // Runs once at load, so Confirm starts disabled when the initial phrase is empty or blank.
    phraseChanged();
}

// Returns false when nothing presents the sheet. Otherwise it runs cancelTapped first. If that
// dismissed the sheet, the result is true. If not, the base class dismisses it.
bool VoiceShortcutSheet::dismissAsUser() {
    if (!presentingViewController()) {
        return false;
    }
    cancelTapped();
    // Without a delegate to close it, the sheet goes as any sheet does.
    return !presentingViewController() || ViewController::dismissAsUser();
}

void VoiceShortcutSheet::phraseChanged() {
    // Nothing can be said to run an empty phrase.
    confirmItem_->setEnabled(!phrase().empty());
    // Redraws the bar so the enabled state of the confirm button shows at once.
    bar_->setNeedsDisplay();
}

void VoiceShortcutSheet::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    const auto area = view()->bounds();
    // The bar spans the sheet; the phrase and its buttons stay inside the safe area (a turned
    // phone's sensor housing).
    const auto inside = view()->boundsBetweenSafeSides();
    // Worked example with a 390-point safe width starting at 0: the field and button run from 16
    // to 374 (358 wide), and the texts start at 32 and are 326 wide.
    const double left = inside.x() + kShortcutMargin;
    // The max keeps widths from going negative in very narrow areas.
    const double width = std::max(0.0, inside.width() - 2 * kShortcutMargin);
    const double textWidth = std::max(0.0, width - 2 * kShortcutMargin);
    bar_->setFrame(graphics::Rect(0, 0, area.width(), kShortcutBarHeight));
    // Worked example of the stacking: the header is at 80, the field at 104, the footer at 162,
    // and the delete button 32 points below the end of the footer.
    double y = kShortcutBarHeight + 24;
    phraseHeader_->setFrame(graphics::Rect(left + kShortcutMargin, y, textWidth, 18));
    y += 18 + 6;
    phraseField_->setFrame(graphics::Rect(left, y, width, kFieldHeight));
    y += kFieldHeight + 6;
    // The footer is measured at the text width, so extra wrapped lines make it taller and push the
    // delete button down.
    const double footer = phraseFooter_->sizeThatFits({textWidth, area.height()}).height;
    phraseFooter_->setFrame(graphics::Rect(left + kShortcutMargin, y, textWidth, footer));
    y += footer + 32;
    if (deleteButton_) {
        deleteButton_->setFrame(graphics::Rect(left, y, width, kDeleteHeight));
    }
}

}  // namespace platform::components
