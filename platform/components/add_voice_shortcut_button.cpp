/*
 * Draws a voice-shortcut button whose title, phrase line and tap target follow whether
 * VoiceShortcutCenter holds a shortcut for the button's intent. It also implements the add and
 * edit sheets that the button asks its delegate to present. setShortcut() sets the intent and
 * subscribes once to the center's change notification, so each change re-runs refreshTitle(). A
 * tap opens the edit sheet when a shortcut exists and the add sheet otherwise. The sheets write to
 * the shared center, then report to their own weak delegates, which dismiss them.
 */
#include "platform/components/add_voice_shortcut_button.hpp"

#include <algorithm>

#include "platform/graphics/font.hpp"
#include "platform/graphics/gradient.hpp"
#include "platform/graphics/image_context.hpp"
#include "platform/ui/view_description.hpp"

namespace platform::components {

namespace {

/// The assistant's mark beside the title: a disc in its colours with a voice's wave.
std::optional<graphics::Image> assistantGlyph() {
    constexpr double kSide = 22;
    // A 22-point disc: the clip limits the diagonal pink-purple-blue gradient to the circle.
    // Restoring the state drops that clip before the white bars are stroked.
    return graphics::ImageContext::render(
        {kSide, kSide}, false, 0, [](graphics::GraphicsContext& context) {
            context.saveGState();
            context.beginPath();
            context.addEllipse(graphics::Rect(0, 0, kSide, kSide));
            context.clip();
            context.drawLinearGradient(graphics::Gradient::evenly({graphics::Color::systemPink(),
                                                                   graphics::Color::systemPurple(),
                                                                   graphics::Color::systemBlue()}),
                                       {0, 0}, {kSide, kSide});
            context.restoreGState();
            context.setStrokeColor(graphics::Color::white());
            context.setLineWidth(2);
            context.setLineCap(graphics::LineCap::round);
            const double heights[] = {4, 9, 12, 7, 4};
            for (int i = 0; i < 5; ++i) {
                // Five round-capped bars sit 3.2 apart, centred on x = 11 (4.6, 7.8, 11, 14.2,
                // 17.4), and each is centred vertically, so the 12-point bar runs from y 5 to 17.
                const double x = kSide / 2 + (i - 2) * 3.2;
                context.beginPath();
                context.moveTo({x, kSide / 2 - heights[i] / 2});
                context.addLineTo({x, kSide / 2 + heights[i] / 2});
                context.strokePath();
            }
        });
}

}  // namespace

AddVoiceShortcutButton::AddVoiceShortcutButton(VoiceShortcutButtonStyle style)
    : ui::Button(graphics::Rect(0, 0, 150, 44), ui::ButtonType::custom), style_(style) {
    // Both black styles get white text on black; both white styles get black text on white.
    const bool dark =
        style == VoiceShortcutButtonStyle::black || style == VoiceShortcutButtonStyle::blackOutline;
    setTitleColor(dark ? graphics::Color::white() : graphics::Color::black());
    setBackgroundColor(dark ? graphics::Color::black() : graphics::Color::white());
    titleLabel()->setFont(graphics::Font::systemFont(16, graphics::FontWeight::semibold));
    setImage(assistantGlyph());
    titleEdgeInsets = {0, 8, 0, -8};
    phraseLabel_ = std::make_shared<ui::Label>();
    phraseLabel_->setFont(graphics::Font::systemFont(12));
    phraseLabel_->setTextColor(dark ? graphics::Color::lightGray() : graphics::Color::darkGray());
    phraseLabel_->setTextAlignment(graphics::TextAlignment::center);
    phraseLabel_->setHidden(true);
    addSubview(phraseLabel_);
    refreshTitle();
    addAction([this](ui::Control&) { tapped(); }, ui::controlEventTouchUpInside);
}

void AddVoiceShortcutButton::setShortcut(std::shared_ptr<const intents::Intent> shortcut) {
    shortcut_ = std::move(shortcut);
    refreshTitle();
    // Subscribes only on the first call. The observer holds a weak pointer so the notification
    // centre does not keep the button alive, and a button already gone is skipped.
    if (!changes_) {
        std::weak_ptr<View> weak = weak_from_this();
        changes_ = core::NotificationCenter::defaultCenter().addObserver(
            VoiceShortcutCenter::kDidChangeNotification, [weak](const core::Notification&) {
                if (auto button = std::dynamic_pointer_cast<AddVoiceShortcutButton>(weak.lock())) {
                    button->refreshTitle();
                }
            });
    }
}

std::optional<std::string> AddVoiceShortcutButton::addedPhrase() const {
    if (!shortcut_) {
        return std::nullopt;
    }
    // The center is asked on every call, so the result follows adds, edits and deletes without a
    // cached copy.
    if (auto existing = VoiceShortcutCenter::shared().voiceShortcut(*shortcut_)) {
        return existing->invocationPhrase;
    }
    return std::nullopt;
}

void AddVoiceShortcutButton::refreshTitle() {
    const auto phrase = addedPhrase();
    const char* title = phrase ? "Added to Siri" : "Add to Siri";
    setTitle(title);
    setAccessibilityLabel(title);
    phraseLabel_->setText(phrase ? std::optional<std::string>("\u201C" + *phrase + "\u201D")
                                 : std::nullopt);
    // The hidden flag also tells layoutSubviews() whether to stack two lines, and setNeedsLayout()
    // makes it run again.
    phraseLabel_->setHidden(!phrase);
    setNeedsLayout();
    setNeedsDisplay();
}

void AddVoiceShortcutButton::layoutSubviews() {
    ui::Button::layoutSubviews();
    if (phraseLabel_->isHidden()) {
        return;
    }
    // Title and phrase as two lines, centred together.
    constexpr double kPhraseHeight = 15;
    auto title = titleLabel()->frame();
    // Centres the title height plus 15 as one block. Example: bounds 44 high and a 20-high title
    // placed at y 12 by the base layout give top = 22 − 17.5 = 4.5 and up = 7.5. Title and mark
    // both move up 7.5, and the phrase starts at 24.5.
    const double top = bounds().midY() - (title.height() + kPhraseHeight) / 2;
    const double up = title.y() - top;
    title.origin.y = top;
    titleLabel()->setFrame(title);
    // The mark stays beside the title line.
    auto mark = imageView()->frame();
    mark.origin.y -= up;
    imageView()->setFrame(mark);
    phraseLabel_->setFrame(
        graphics::Rect(8, title.maxY(), std::max(0.0, bounds().width() - 16), kPhraseHeight));
}

void AddVoiceShortcutButton::tapped() {
    auto delegate = delegate_.lock();
    // Nothing happens without a delegate to present a sheet or an intent to look up.
    if (!delegate || !shortcut_) {
        return;
    }
    if (auto existing = VoiceShortcutCenter::shared().voiceShortcut(*shortcut_)) {
        // An existing shortcut opens the edit sheet with that shortcut moved in; otherwise the add
        // sheet gets the intent.
        delegate->presentEditVoiceShortcutViewController(
            std::make_shared<EditVoiceShortcutViewController>(std::move(*existing)), *this);
        return;
    }
    delegate->presentAddVoiceShortcutViewController(
        std::make_shared<AddVoiceShortcutViewController>(shortcut_), *this);
}

void AddVoiceShortcutButton::describe(ui::ViewDescription& out) const {
    ui::Button::describe(out);
    // The style is stored as its enumerator value, 0 to 3; the added phrase appears only once the
    // user has a shortcut.
    out.set("buttonStyle", static_cast<int>(style_));
    if (shortcut_ && shortcut_->suggestedInvocationPhrase()) {
        out.set("phrase", *shortcut_->suggestedInvocationPhrase());
    }
    if (auto phrase = addedPhrase()) {
        out.set("addedPhrase", *phrase);
    }
}

// The field starts with the intent's suggested phrase, or empty when there is no intent or no
// suggestion.
AddVoiceShortcutViewController::AddVoiceShortcutViewController(
    std::shared_ptr<const intents::Intent> shortcut)
    : VoiceShortcutSheet(Kind::add,
                         shortcut ? shortcut->suggestedInvocationPhrase().value_or("") : ""),
      shortcut_(std::move(shortcut)) {}

void AddVoiceShortcutViewController::userAdd(std::string phrase) {
    VoiceShortcutCenter::shared().add(shortcut_, std::move(phrase));
    if (auto d = delegate()) {
        // The delegate hears added as true here, after the center has been asked to add.
        d->addVoiceShortcutViewControllerDidFinish(*this, true);
    }
}

void AddVoiceShortcutViewController::userCancel() {
    if (auto d = delegate()) {
        d->addVoiceShortcutViewControllerDidCancel(*this);
    }
}

std::vector<std::string> AddVoiceShortcutViewController::added() {
    std::vector<std::string> phrases;
    for (const auto& shortcut : VoiceShortcutCenter::shared().allVoiceShortcuts()) {
        phrases.push_back(shortcut.invocationPhrase);
    }
    return phrases;
}

void AddVoiceShortcutViewController::reset() {
    VoiceShortcutCenter::shared().reset();
}

EditVoiceShortcutViewController::EditVoiceShortcutViewController(VoiceShortcut shortcut)
    : VoiceShortcutSheet(Kind::edit, shortcut.invocationPhrase), shortcut_(std::move(shortcut)) {}

void EditVoiceShortcutViewController::userUpdate(std::string phrase) {
    // On success the local copy takes the new phrase so voiceShortcut() matches the center. On
    // failure it keeps the old one and the delegate gets none.
    auto updated = VoiceShortcutCenter::shared().update(shortcut_.identifier, std::move(phrase));
    if (updated) {
        shortcut_ = *updated;
    }
    if (auto d = delegate()) {
        d->editVoiceShortcutViewControllerDidUpdate(*this, std::move(updated));
    }
}

void EditVoiceShortcutViewController::userDelete() {
    // shortcut_ is kept after removal so the delegate can still be given its identifier.
    VoiceShortcutCenter::shared().remove(shortcut_.identifier);
    if (auto d = delegate()) {
        d->editVoiceShortcutViewControllerDidDelete(*this, shortcut_.identifier);
    }
}

void EditVoiceShortcutViewController::userCancel() {
    if (auto d = delegate()) {
        d->editVoiceShortcutViewControllerDidCancel(*this);
    }
}

}  // namespace platform::components
