/*
 * Builds and drives an alert or action sheet. rebuild() lays the title, the message and one
 * 44.5-point row per action into a rounded card, and layoutContainedViews() either centres the
 * card or, for a full-screen action sheet, pins it to the bottom. Row taps and dismissAsUser()
 * both go through tapAction(), which dismisses first and runs the handler afterwards. Changing the
 * message or the actions after loading rebuilds the card at once.
 */
#include "platform/ui/alert_controller.hpp"

#include "platform/graphics/screen.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/label.hpp"

namespace platform::ui {

AlertController::AlertController(std::optional<std::string> title,
                                 std::optional<std::string> message, AlertControllerStyle style)
    : message_(std::move(message)), style_(style) {
    setTitle(std::move(title));
    // Only an action sheet on a tablet becomes a popover; alerts, and action sheets elsewhere,
    // cover the full screen over the presenter.
    const bool tablet = core::PlatformSettings::current().idiom == core::DeviceIdiom::tablet;
    setModalPresentationStyle(style == AlertControllerStyle::actionSheet && tablet
                                  ? ModalPresentationStyle::popover
                                  : ModalPresentationStyle::overFullScreen);
}

std::shared_ptr<AlertController> AlertController::make(std::optional<std::string> title,
                                                       std::optional<std::string> message,
                                                       AlertControllerStyle style) {
    return std::make_shared<AlertController>(std::move(title), std::move(message), style);
}

void AlertController::setMessage(std::optional<std::string> message) {
    message_ = std::move(message);
    if (isViewLoaded()) {
        rebuild();
    }
}

void AlertController::addAction(const std::shared_ptr<AlertAction>& action) {
    // A null action is ignored rather than stored, so actions_ never holds null and later
    // dereferences need no check.
    if (!action) {
        return;
    }
    actions_.push_back(action);
    if (isViewLoaded()) {
        rebuild();
    }
}

std::vector<std::string> AlertController::actionTitles() const {
    std::vector<std::string> titles;
    for (const auto& action : actions_) {
        titles.push_back(action->title().value_or(""));
    }
    return titles;
}

bool AlertController::tapAction(std::size_t index) {
    if (index >= actions_.size() || !actions_[index]->isEnabled()) {
        return false;
    }
    // Keeps the controller alive across the dismissal even if the presenter releases it.
    auto self = shared_from_this();
    auto action = actions_[index];
    // When presented, the handler runs only after the dismissal finishes; when not presented, it
    // runs at once.
    if (presentingViewController()) {
        dismiss(true, [action] { action->perform(); });
    } else {
        action->perform();
    }
    return true;
}

bool AlertController::tapAction(const std::string& title) {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        // The first title match wins; an action with no title never matches.
        if (actions_[i]->title() == title) {
            return tapAction(i);
        }
    }
    return false;
}

bool AlertController::dismissAsUser() {
    // Only the first cancel-style action is tried; with none, or when it is disabled, the alert
    // stays and false is returned.
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (actions_[i]->style() == AlertActionStyle::cancel) {
            return tapAction(i);
        }
    }
    return false;
}

void AlertController::loadView() {
    auto root = std::make_shared<View>(graphics::Screen::main().bounds);
    root->setBackgroundColor(graphics::Color::black().withAlphaComponent(0.4));
    setView(root);
    rebuild();
}

void AlertController::viewWillAppear(bool) {
    rebuild();
}

void AlertController::rebuild() {
    auto root = viewIfLoaded();
    if (!root) {
        return;
    }
    if (card_) {
        card_->removeFromSuperview();
    }
    // The old card is discarded and everything is built again from scratch, so row indices always
    // match actions_.
    card_ = std::make_shared<View>(graphics::Rect(0, 0, 270, 0));
    card_->setBackgroundColor(graphics::Color::secondarySystemBackground());
    card_->layer().cornerRadius = 13;
    card_->layer().masksToBounds = true;
    double y = 16;
    // Alerts are 270 wide; an action sheet spans the root less 16, capped at 400, so a root 375
    // wide gives 359 and one 1024 wide gives 400.
    const double width =
        style_ == AlertControllerStyle::alert ? 270 : std::min(root->bounds().width() - 16, 400.0);
    auto addLabel = [&](const std::string& text, const graphics::Font& font) {
        auto label = std::make_shared<Label>();
        label->setText(text);
        label->setFont(font);
        label->setNumberOfLines(0);
        label->setTextAlignment(graphics::TextAlignment::center);
        // Labels wrap inside 16-point side margins; 1000 is the height limit offered to the
        // measurement.
        const graphics::Size s = label->sizeThatFits({width - 32, 1000});
        label->setFrame(graphics::Rect(16, y, width - 32, s.height));
        card_->addSubview(label);
        y += s.height + 4;
    };
    if (title()) {
        addLabel(*title(), graphics::Font::systemFont(17, graphics::FontWeight::semibold));
    }
    if (message_) {
        addLabel(*message_, graphics::Font::systemFont(13));
    }
    // For example, a title 22 high gives y = 16 + 22 + 4 = 42, then 54 here; two actions add 2 ×
    // 44.5 for a card 143 high.
    y += 12;
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        const auto& action = actions_[i];
        auto separator = std::make_shared<View>(graphics::Rect(0, y, width, 0.5));
        separator->setBackgroundColor(graphics::Color::separator());
        card_->addSubview(separator);
        auto button =
            std::make_shared<Button>(graphics::Rect(0, y + 0.5, width, 44), ButtonType::system);
        button->setTitle(action->title());
        button->setEnabled(action->isEnabled());
        if (action->style() == AlertActionStyle::destructive) {
            button->setTitleColor(graphics::Color::systemRed());
        }
        button->titleLabel()->setFont(graphics::Font::systemFont(
            17, action->style() == AlertActionStyle::cancel || action == preferred_
                    ? graphics::FontWeight::semibold
                    : graphics::FontWeight::regular));
        // Captures a weak controller and the index, not the action, so the card's buttons don't
        // keep the controller alive; a tap after the controller is gone does nothing.
        button->addAction(
            [weakSelf, i](Control&) {
                if (auto self = std::static_pointer_cast<AlertController>(weakSelf.lock())) {
                    self->tapAction(i);
                }
            },
            controlEventTouchUpInside);
        card_->addSubview(button);
        y += 44.5;
    }
    card_->setFrame(graphics::Rect(0, 0, width, y));
    root->addSubview(card_);
    root->setNeedsLayout();
}

void AlertController::layoutContainedViews() {
    auto root = viewIfLoaded();
    if (!root || !card_) {
        return;
    }
    const graphics::Rect b = root->bounds();
    const graphics::Size s = card_->frame().size;
    if (style_ == AlertControllerStyle::actionSheet &&
        modalPresentationStyle() != ModalPresentationStyle::popover) {
        // Full-screen action sheets sit 8 above the bottom safe area: bounds 800 high, a card 143
        // high and an inset of 34 put the top at 615; every other case is centred.
        card_->setFrame(graphics::Rect(b.midX() - s.width / 2,
                                       b.maxY() - s.height - root->safeAreaInsets().bottom - 8,
                                       s.width, s.height));
    } else {
        card_->setFrame(
            graphics::Rect(b.midX() - s.width / 2, b.midY() - s.height / 2, s.width, s.height));
    }
}

}  // namespace platform::ui
