#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/components/permission.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/scroll_view.hpp"
#include "platform/ui/view_controller.hpp"

namespace platform::components {

/// The texts of the alert shown when the user taps a permission that is denied: the alert
/// offers to open the system settings.
struct PermissionDeniedAlertTexts {
    std::string title;
    std::string message;
    std::string settingsTitle;
    std::string cancelTitle;
};

/// Supplies the dialog's texts.
class PermissionDialogDataSource {
  public:
    virtual ~PermissionDialogDataSource() = default;
    /// Sets the texts of one row. Called whenever the row is refreshed (when the dialog comes
    /// on screen and after each answer), after the dialog has put its defaults.
    virtual void configure(ui::Label& title, ui::Label& description, ui::Button& allowButton,
                           Permission permission) = 0;
    /// The alert for a denied permission; none shows no alert.
    virtual std::optional<PermissionDeniedAlertTexts> deniedAlertTexts(Permission permission) = 0;
};

/// Hears the user's answers and the end of the dialog.
class PermissionDialogDelegate {
  public:
    virtual ~PermissionDialogDelegate() = default;
    virtual void didAllow(Permission /*permission*/) {}
    virtual void didDeny(Permission /*permission*/) {}
    /// After every dismissal of the dialog, whoever dismissed it.
    virtual void didHide() {}
};

/// One permission's row: title, description and the allow button.
class PermissionRowView : public ui::View {
  public:
    explicit PermissionRowView(Permission permission);

    Permission permission() const { return permission_; }
    std::shared_ptr<ui::Label> titleLabel() const { return titleLabel_; }
    std::shared_ptr<ui::Label> descriptionLabel() const { return descriptionLabel_; }
    std::shared_ptr<ui::Button> allowButton() const { return allowButton_; }
    /// Shows the button as allowed (filled) or not (outlined).
    void setAllowed(bool allowed);
    bool isAllowed() const { return allowed_; }

    void layoutSubviews() override;
    void describe(ui::ViewDescription& out) const override;

  private:
    Permission permission_;
    bool allowed_ = false;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> descriptionLabel_;
    std::shared_ptr<ui::Button> allowButton_;
};

/// A dialog that explains, before the system asks, why the application wants some
/// permissions: a card with a title, a header, one row per permission and a footer, over
/// a dimmed screen, with a close button.
///
/// Tapping a row's allow button puts the system's question (SystemPermissions) when it has
/// not been answered, then tells the delegate; tapping a denied permission shows the
/// data source's denied alert, whose settings button opens the system settings.
///
/// The "location answered" option marks the location question as settled: while it is set,
/// the location row no longer puts the system's question (a tap on a location that is not
/// authorized shows the denied alert).
class PermissionDialogController : public ui::ViewController {
  public:
    static std::shared_ptr<PermissionDialogController> make(std::vector<Permission> permissions);
    explicit PermissionDialogController(std::vector<Permission> permissions);

    const std::vector<Permission>& permissions() const { return permissions_; }

    const std::string& titleText() const { return titleText_; }
    void setTitleText(std::string text);
    const std::string& headerText() const { return headerText_; }
    void setHeaderText(std::string text);
    const std::string& footerText() const { return footerText_; }
    void setFooterText(std::string text);
    /// The colour of the title, header, footer and row titles; the font of the header.
    const std::optional<graphics::Color>& textColor() const { return textColor_; }
    const std::optional<graphics::Font>& textFont() const { return textFont_; }
    void setTextStyle(std::optional<graphics::Color> color, std::optional<graphics::Font> font);

    std::shared_ptr<PermissionDialogDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<PermissionDialogDataSource> source);
    std::shared_ptr<PermissionDialogDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PermissionDialogDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    bool locationAnswered() const { return locationAnswered_; }
    void setLocationAnswered(bool answered) { locationAnswered_ = answered; }

    /// Presents the dialog over `on` (over the full screen, the screen beneath staying).
    /// While it is on show its data source and delegate stay alive, so that a caller may let
    /// go of them once the dialog is up. The presentation keeps them, not the dialog: they
    /// often own the dialog, which only points back to them, so they go with the
    /// presentation, also when its presenter goes without dismissing it.
    void presentOver(const std::shared_ptr<ui::ViewController>& on);
    /// Dismisses the dialog (the delegate hears didHide).
    void hide();

    std::shared_ptr<PermissionRowView> row(Permission permission);
    std::vector<std::shared_ptr<PermissionRowView>> rows();
    std::shared_ptr<ui::Label> titleLabel();
    std::shared_ptr<ui::Label> headerLabel();
    std::shared_ptr<ui::Label> footerLabel();
    std::shared_ptr<ui::Button> closeButton();
    /// The card that holds the texts and rows.
    std::shared_ptr<ui::View> cardView();
    /// Asks the data source for every row's texts again.
    void reloadRows();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    /// Places the card in the middle of the dimmed screen.
    void layoutContainedViews() override;

  private:
    void allowTapped(Permission permission);
    void answered(Permission permission, bool granted);
    void showDeniedAlert(Permission permission);
    void applyTexts();

    std::vector<Permission> permissions_;
    std::string titleText_;
    std::string headerText_;
    std::string footerText_;
    std::optional<graphics::Color> textColor_;
    std::optional<graphics::Font> textFont_;
    std::weak_ptr<PermissionDialogDataSource> dataSource_;
    std::weak_ptr<PermissionDialogDelegate> delegate_;
    bool locationAnswered_ = false;

    std::shared_ptr<ui::ScrollView> card_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> headerLabel_;
    std::shared_ptr<ui::Label> footerLabel_;
    std::shared_ptr<ui::Button> closeButton_;
    std::vector<std::shared_ptr<PermissionRowView>> rows_;
};

}  // namespace platform::components
