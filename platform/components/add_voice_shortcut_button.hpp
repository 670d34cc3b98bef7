#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/components/voice_shortcut_sheet.hpp"
#include "platform/components/voice_shortcuts.hpp"
#include "platform/core/notification_center.hpp"
#include "platform/intents/intent.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/view_controller.hpp"

namespace platform::components {

class AddVoiceShortcutButton;
class AddVoiceShortcutViewController;
class EditVoiceShortcutViewController;

enum class VoiceShortcutButtonStyle { white = 0, whiteOutline = 1, black = 2, blackOutline = 3 };

/// Presents the sheet a voice-shortcut button asks for: the add sheet while the user has no
/// shortcut for the button's intent, the edit sheet once they have one.
class AddVoiceShortcutButtonDelegate {
  public:
    virtual ~AddVoiceShortcutButtonDelegate() = default;
    virtual void presentAddVoiceShortcutViewController(
        const std::shared_ptr<AddVoiceShortcutViewController>& controller,
        AddVoiceShortcutButton& button) = 0;
    virtual void presentEditVoiceShortcutViewController(
        const std::shared_ptr<EditVoiceShortcutViewController>& controller,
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

/// Hears how the user left the edit sheet; the delegate dismisses it.
class EditVoiceShortcutViewControllerDelegate {
  public:
    virtual ~EditVoiceShortcutViewControllerDelegate() = default;
    /// The shortcut with its new phrase; none when it could not be updated.
    virtual void editVoiceShortcutViewControllerDidUpdate(
        EditVoiceShortcutViewController&, std::optional<VoiceShortcut> shortcut) = 0;
    virtual void editVoiceShortcutViewControllerDidDelete(EditVoiceShortcutViewController&,
                                                          const std::string& identifier) = 0;
    virtual void editVoiceShortcutViewControllerDidCancel(EditVoiceShortcutViewController&) = 0;
};

/// The system's "Add to Siri" button for a shortcut (an intent with its suggested phrase).
/// There is no voice assistant here: the shortcuts live in `VoiceShortcutCenter`. While the
/// user has none for the intent the button reads "Add to Siri" and a tap asks for the add
/// sheet; once they have one it reads "Added to Siri", shows the phrase under it, and a tap
/// asks for the edit sheet.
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

    /// The phrase of the user's shortcut for the intent, under the title; none before it is added.
    std::optional<std::string> addedPhrase() const;

    void layoutSubviews() override;
    void describe(ui::ViewDescription& out) const override;

  private:
    void tapped();
    /// The title for whether the user has a shortcut for the intent.
    void refreshTitle();

    VoiceShortcutButtonStyle style_;
    std::shared_ptr<const intents::Intent> shortcut_;
    std::weak_ptr<AddVoiceShortcutButtonDelegate> delegate_;
    std::shared_ptr<ui::Label> phraseLabel_;
    core::ObservationToken changes_;
};

/// The sheet that adds a shortcut to the voice assistant: the suggested phrase in a field the
/// user may change, Cancel and Add. userAdd() and userCancel() act as the user.
class AddVoiceShortcutViewController : public VoiceShortcutSheet {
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

    /// Acts as the user adding the shortcut, with their own phrase or (empty) the suggested one.
    void userAdd(std::string phrase = {});
    void userCancel();

    /// The phrases of the shortcuts the user has (tests, diagnostics).
    static std::vector<std::string> added();
    /// Forgets every shortcut.
    static void reset();

  protected:
    void cancelTapped() override { userCancel(); }
    void confirmTapped() override { userAdd(phrase()); }

  private:
    std::shared_ptr<const intents::Intent> shortcut_;
    std::weak_ptr<AddVoiceShortcutViewControllerDelegate> delegate_;
};

/// The sheet that changes the phrase of a shortcut or deletes it: the phrase in a field, Cancel,
/// Done and Delete Shortcut. userUpdate(), userDelete() and userCancel() act as the user.
class EditVoiceShortcutViewController : public VoiceShortcutSheet {
  public:
    explicit EditVoiceShortcutViewController(VoiceShortcut shortcut);
    std::string className() const override { return "EditVoiceShortcutViewController"; }

    const VoiceShortcut& voiceShortcut() const { return shortcut_; }
    std::shared_ptr<EditVoiceShortcutViewControllerDelegate> delegate() const {
        return delegate_.lock();
    }
    void setDelegate(std::weak_ptr<EditVoiceShortcutViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    void userUpdate(std::string phrase);
    void userDelete();
    void userCancel();

  protected:
    void cancelTapped() override { userCancel(); }
    void confirmTapped() override { userUpdate(phrase()); }
    void deleteTapped() override { userDelete(); }

  private:
    VoiceShortcut shortcut_;
    std::weak_ptr<EditVoiceShortcutViewControllerDelegate> delegate_;
};

}  // namespace platform::components
