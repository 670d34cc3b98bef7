#include "platform/components/add_voice_shortcut_button.hpp"

#include <mutex>

#include "platform/ui/view_description.hpp"

namespace platform::components {

namespace {

struct AddedShortcuts {
    std::mutex mutex;
    std::vector<std::string> phrases;
};

AddedShortcuts& addedShortcuts() {
    static AddedShortcuts shortcuts;
    return shortcuts;
}

}  // namespace

AddVoiceShortcutButton::AddVoiceShortcutButton(VoiceShortcutButtonStyle style)
    : ui::Button(graphics::Rect(0, 0, 150, 44), ui::ButtonType::custom), style_(style) {
    const bool dark =
        style == VoiceShortcutButtonStyle::black || style == VoiceShortcutButtonStyle::blackOutline;
    setTitle("Add to Siri");
    setTitleColor(dark ? graphics::Color::white() : graphics::Color::black());
    setBackgroundColor(dark ? graphics::Color::black() : graphics::Color::white());
    setAccessibilityLabel("Add to Siri");
    addAction([this](ui::Control&) { tapped(); }, ui::controlEventTouchUpInside);
}

void AddVoiceShortcutButton::setShortcut(std::shared_ptr<const intents::Intent> shortcut) {
    shortcut_ = std::move(shortcut);
}

void AddVoiceShortcutButton::tapped() {
    auto delegate = delegate_.lock();
    if (!delegate || !shortcut_) {
        return;
    }
    delegate->presentAddVoiceShortcutViewController(
        std::make_shared<AddVoiceShortcutViewController>(shortcut_), *this);
}

void AddVoiceShortcutButton::describe(ui::ViewDescription& out) const {
    ui::Button::describe(out);
    out.set("buttonStyle", static_cast<int>(style_));
    if (shortcut_ && shortcut_->suggestedInvocationPhrase()) {
        out.set("phrase", *shortcut_->suggestedInvocationPhrase());
    }
}

AddVoiceShortcutViewController::AddVoiceShortcutViewController(
    std::shared_ptr<const intents::Intent> shortcut)
    : shortcut_(std::move(shortcut)) {}

void AddVoiceShortcutViewController::userAdd() {
    {
        auto& shortcuts = addedShortcuts();
        std::lock_guard lock(shortcuts.mutex);
        shortcuts.phrases.push_back(shortcut_ ? shortcut_->suggestedInvocationPhrase().value_or("")
                                              : "");
    }
    if (auto d = delegate()) {
        d->addVoiceShortcutViewControllerDidFinish(*this, true);
    }
}

void AddVoiceShortcutViewController::userCancel() {
    if (auto d = delegate()) {
        d->addVoiceShortcutViewControllerDidCancel(*this);
    }
}

std::vector<std::string> AddVoiceShortcutViewController::added() {
    auto& shortcuts = addedShortcuts();
    std::lock_guard lock(shortcuts.mutex);
    return shortcuts.phrases;
}

void AddVoiceShortcutViewController::reset() {
    auto& shortcuts = addedShortcuts();
    std::lock_guard lock(shortcuts.mutex);
    shortcuts.phrases.clear();
}

}  // namespace platform::components
