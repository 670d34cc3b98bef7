#pragma once

#include <memory>
#include <string>

#include "platform/ui/bar_button_item.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/navigation_bar.hpp"
#include "platform/ui/text_field.hpp"
#include "platform/ui/view_controller.hpp"

namespace platform::components {

/// What the add and edit sheets of a voice shortcut share: their own bar with the sheet's
/// title, Cancel on the left and the confirming button on the right (usable only while there
/// is a phrase), the phrase the user says in a field they can edit, and on the edit sheet the
/// delete button. The sheets look the system's, whatever the application's bar appearance.
class VoiceShortcutSheet : public ui::ViewController {
  public:
    /// The phrase as the user left it in the field, without surrounding spaces.
    std::string phrase() const;
    const std::shared_ptr<ui::TextField>& phraseField() const { return phraseField_; }

    /// Escape and a swipe down are the sheet's Cancel: the delegate hears of it.
    bool dismissAsUser() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

  protected:
    enum class Kind { add, edit };
    VoiceShortcutSheet(Kind kind, std::string phrase);

    virtual void cancelTapped() = 0;
    /// Add on the add sheet, Done on the edit sheet.
    virtual void confirmTapped() = 0;
    virtual void deleteTapped() {}

  private:
    void phraseChanged();

    Kind kind_;
    std::string initialPhrase_;
    std::shared_ptr<ui::NavigationBar> bar_;
    std::shared_ptr<ui::BarButtonItem> cancelItem_;
    std::shared_ptr<ui::BarButtonItem> confirmItem_;
    std::shared_ptr<ui::Label> phraseHeader_;
    std::shared_ptr<ui::TextField> phraseField_;
    std::shared_ptr<ui::Label> phraseFooter_;
    std::shared_ptr<ui::Button> deleteButton_;
};

}  // namespace platform::components
