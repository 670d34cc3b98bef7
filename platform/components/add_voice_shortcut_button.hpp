#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/intents/intent.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/view_controller.hpp"

namespace platform::components {

class AddVoiceShortcutButton;
class AddVoiceShortcutViewController;

enum class VoiceShortcutButtonStyle { white = 0, whiteOutline = 1, black = 2, blackOutline = 3 };

/// Presents the sheet a voice-shortcut button asks for.
class AddVoiceShortcutButtonDelegate {
  public:
    virtual ~AddVoiceShortcutButtonDelegate() = default;
    virtual void presentAddVoiceShortcutViewController(
        const std::shared_ptr<AddVoiceShortcutViewController>& controller,
        AddVoiceShortcutButton& button) = 0;
};

/// Hears how the user left the sheet; the delegate dismisses it.
class AddVoiceShortcutViewControllerDelegate {
  public:
    virtual ~AddVoiceShortcutViewControllerDelegate() = default;
    virtual void addVoiceShortcutViewControllerDidFinish(AddVoiceShortcutViewController&,
                                                         bool added) = 0;
    virtual void addVoiceShortcutViewControllerDidCancel(AddVoiceShortcutViewController&) = 0;
};

/// The system's "Add to Siri" button for a shortcut (an intent with its suggested phrase).
/// There is no voice assistant here: a tap asks the delegate to present the add sheet, and
/// the shortcuts the user adds there are only recorded (`AddVoiceShortcutViewController::
/// added()`).
class AddVoiceShortcutButton : public ui::Button {
  public:
    explicit AddVoiceShortcutButton(VoiceShortcutButtonStyle style);
    std::string className() const override { return "AddVoiceShortcutButton"; }

    VoiceShortcutButtonStyle style() const { return style_; }
    const std::shared_ptr<const intents::Intent>& shortcut() const { return shortcut_; }
    void setShortcut(std::shared_ptr<const intents::Intent> shortcut);
    std::shared_ptr<AddVoiceShortcutButtonDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AddVoiceShortcutButtonDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    void describe(ui::ViewDescription& out) const override;

  private:
    void tapped();

    VoiceShortcutButtonStyle style_;
    std::shared_ptr<const intents::Intent> shortcut_;
    std::weak_ptr<AddVoiceShortcutButtonDelegate> delegate_;
};

/// The sheet that adds a shortcut to the voice assistant: userAdd() and userCancel() act as
/// the user.
class AddVoiceShortcutViewController : public ui::ViewController {
  public:
    explicit AddVoiceShortcutViewController(std::shared_ptr<const intents::Intent> shortcut);
    std::string className() const override { return "AddVoiceShortcutViewController"; }

    const std::shared_ptr<const intents::Intent>& shortcut() const { return shortcut_; }
    std::shared_ptr<AddVoiceShortcutViewControllerDelegate> delegate() const {
        return delegate_.lock();
    }
    void setDelegate(std::weak_ptr<AddVoiceShortcutViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    void userAdd();
    void userCancel();

    /// The phrases of the shortcuts added since the last reset (tests, diagnostics).
    static std::vector<std::string> added();
    static void reset();

  private:
    std::shared_ptr<const intents::Intent> shortcut_;
    std::weak_ptr<AddVoiceShortcutViewControllerDelegate> delegate_;
};

}  // namespace platform::components
