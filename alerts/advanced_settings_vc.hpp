#pragma once

#include <memory>
#include <string>
#include <vector>

#include "alerts/settings_outlets.hpp"
#include "app/scenes.hpp"
#include "app/supports_alerts.hpp"
#include "platform/components/add_voice_shortcut_button.hpp"
#include "platform/components/web_browser.hpp"
#include "platform/core/notification_center.hpp"
#include "platform/core/user_defaults.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/presentation_controller.hpp"
#include "platform/ui/segmented_control.hpp"
#include "platform/ui/switch.hpp"
#include "platform/ui/table_view_controller.hpp"

namespace riri {

/// The advanced settings: the service's status page and the push test (section 0), minor
/// events and preferred units (section 1), the alert-tone row (section 2) and the button that
/// adds a voice shortcut for the device's country (section 3). Minor events go to
/// "State.events.zeromag" and the world store's feed file; units to "State.units" of the app
/// group's suite.
class AdvancedSettingsVC : public platform::ui::TableViewController,
                           public platform::components::AddVoiceShortcutButtonDelegate,
                           public platform::components::AddVoiceShortcutViewControllerDelegate,
                           public platform::components::EditVoiceShortcutViewControllerDelegate,
                           public platform::ui::PresentationControllerDelegate,
                           public platform::components::WebBrowserDelegate,
                           public SupportsAlerts,
                           public SettingsOutlets {
  public:
    /// The scene in the main storyboard.
    static constexpr platform::ui::Scene<AdvancedSettingsVC> kScene{kMainStoryboard,
                                                                    "AdvancedSettingsVC"};

    AdvancedSettingsVC();
    std::string className() const override { return "AdvancedSettingsVC"; }

    /// The voice-shortcut button on show, replaced when the appearance changes.
    std::shared_ptr<platform::components::AddVoiceShortcutButton> siriShortcutButton;

    virtual void setUpSiriShortcutButton();
    virtual void openInAppBrowser(const std::string& urlString);
    /// Brings the controls up to date with the stored settings on a later main-queue turn.
    virtual void refresh();
    virtual void prefUnitsChanged(platform::ui::Control& sender);
    void minorEventsTapped(platform::ui::Control& sender);
    /// The confirmation of the push test; "Proceed" sends it.
    void confirmPushTest();
    void sendTestNotifications();
    /// The service's public status page ("StatusPageAddress" of the Info values).
    static std::string statusPageAddress();

    void viewDidLoad() override;
    void traitCollectionDidChange(
        const std::optional<platform::graphics::TraitCollection>& previous) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRow(
        platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
    void didSelectRow(platform::ui::TableView& table,
                      const platform::ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(platform::ui::TableView& table,
                                       const platform::ui::IndexPath& indexPath) override;
    std::optional<std::string> titleForHeader(platform::ui::TableView& table,
                                              std::size_t section) override;
    std::optional<std::string> titleForFooter(platform::ui::TableView& table,
                                              std::size_t section) override;

    void presentAddVoiceShortcutViewController(
        const std::shared_ptr<platform::components::AddVoiceShortcutViewController>& controller,
        platform::components::AddVoiceShortcutButton& button) override;
    void addVoiceShortcutViewControllerDidFinish(
        platform::components::AddVoiceShortcutViewController& controller, bool added) override;
    void addVoiceShortcutViewControllerDidCancel(
        platform::components::AddVoiceShortcutViewController& controller) override;
    void presentEditVoiceShortcutViewController(
        const std::shared_ptr<platform::components::EditVoiceShortcutViewController>& controller,
        platform::components::AddVoiceShortcutButton& button) override;
    void editVoiceShortcutViewControllerDidUpdate(
        platform::components::EditVoiceShortcutViewController& controller,
        std::optional<platform::components::VoiceShortcut> shortcut) override;
    void editVoiceShortcutViewControllerDidDelete(
        platform::components::EditVoiceShortcutViewController& controller,
        const std::string& identifier) override;
    void editVoiceShortcutViewControllerDidCancel(
        platform::components::EditVoiceShortcutViewController& controller) override;
    platform::ui::ModalPresentationStyle adaptivePresentationStyle(
        platform::ui::PresentationController& controller,
        const platform::graphics::TraitCollection& traits) override;
    void webBrowserDidFailToLoad(platform::components::WebBrowser& browser,
                                 const std::optional<platform::core::URL>& url,
                                 const std::optional<platform::core::Error>& error) override;

  private:
    void redraw();
    std::vector<platform::core::ObservationToken> observations_;
};

/// Registers the advanced settings and the alert-tone picker in the main storyboard, with the
/// segue between them.
void registerAdvancedSettingsScreens();

}  // namespace riri
