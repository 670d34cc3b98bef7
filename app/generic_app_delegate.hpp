#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/permission_primer.hpp"
#include "app/watch_session_delegator.hpp"
#include "platform/core/error.hpp"
#include "platform/core/json_value.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/notification_center.hpp"
#include "platform/core/property_list.hpp"
#include "platform/core/user_defaults.hpp"
#include "platform/location/location_manager.hpp"
#include "platform/location/placemark.hpp"
#include "platform/notify/user_notification_center.hpp"
#include "platform/ui/application_delegate.hpp"
#include "platform/ui/window.hpp"

namespace riri {

/// The application's base delegate: the window, the settings handles, the watch link, the
/// permission primer, the targets that a notification or a link leaves for the screens, and
/// the location manager. It runs the launch set-up, the lifecycle and the location run, the
/// push handling and the link handling. Everything runs on the main queue.
class GenericAppDelegate : public platform::ui::ApplicationDelegate,
                           public platform::notify::UserNotificationCenterDelegate,
                           public platform::location::LocationManagerDelegate,
                           public std::enable_shared_from_this<GenericAppDelegate> {
  public:
    /// Notification authorization options: badge, sound, alert and in-app settings (39), and
    /// the same with critical alerts (55).
    static constexpr unsigned kNotificationOptions = 39;
    static constexpr unsigned kNotificationOptionsAll = 55;

    /// The delegate of the running application (none after launchSetup() of another).
    static std::shared_ptr<GenericAppDelegate> shared();
    /// Tests of screens: makes `delegate` the running one without launching it.
    static void setSharedForTesting(const std::shared_ptr<GenericAppDelegate>& delegate);

    GenericAppDelegate();
    ~GenericAppDelegate() override;
    GenericAppDelegate(const GenericAppDelegate&) = delete;
    GenericAppDelegate& operator=(const GenericAppDelegate&) = delete;

    // Fields.
    std::shared_ptr<platform::ui::Window> window;
    const std::shared_ptr<platform::core::UserDefaults> defaults;
    platform::core::NotificationCenter& nc;
    const std::shared_ptr<platform::core::UserDefaults> sharedDefaults;
    std::shared_ptr<WatchSessionDelegator> sessionDelegator();
    const std::shared_ptr<PermissionPrimer> permPrimer;
    std::optional<std::string> pendingAPNSEvent;
    std::optional<std::string> pendingAPNSEventAgency;
    std::optional<std::string> pendingAPNSExternalUrlAction;
    double timeSinceLastRun = 0;
    std::shared_ptr<platform::location::LocationManager> locationManager;

    /// The whole launch set-up; returns true.
    bool launchSetup();
    bool didFinishLaunching(const platform::ui::LaunchOptions& options) override;

    // Lifecycle and location.
    void didBecomeActive() override;
    void willResignActive() override;
    void willTerminate() override;
    void startGpsFixing();
    void stopGpsFixingAsync();
    void stopGpsFixingWithReason(const std::string& reason);
    void stopGpsFixing();
    void didUpdateLocations(platform::location::LocationManager& manager,
                            const std::vector<platform::location::Location>& locations) override;
    void didFailWithError(platform::location::LocationManager& manager,
                          const platform::core::Error& error) override;
    void reverseGeocode();
    void placemarkReceived(
        const std::optional<std::vector<platform::location::Placemark>>& placemarks,
        const std::optional<platform::core::Error>& error);
    void showAppStorePage();

    // Push notifications.
    void notificationAuthorizationCompleted(bool granted,
                                            const std::optional<platform::core::Error>& error);
    void deviceTokenReceived(const std::vector<std::uint8_t>& token);
    void tokenRegistrationFailed(const platform::core::Error& error);
    /// Asks for remote notifications (the platform answers with a token or an error).
    void registerForRemoteNotifications();
    void willPresentNotification(platform::notify::UserNotificationCenter& center,
                                 const platform::notify::Notification& notification,
                                 std::function<void(unsigned)> completion) override;
    void didReceiveNotificationResponse(platform::notify::UserNotificationCenter& center,
                                        const platform::notify::NotificationResponse& response,
                                        std::function<void()> completion) override;
    void openSettingsForNotification(
        platform::notify::UserNotificationCenter& center,
        const std::optional<platform::notify::Notification>& notification) override;
    void handleNotificationResponse(const platform::core::JsonValue& userInfo,
                                    const std::string& category, const std::string& action);
    void postNotification(const std::string& name);
    /// The four notification categories with their one action each.
    static std::vector<platform::notify::NotificationCategory> notificationCategories();

    // Links.
    bool openURL(const std::string& url) override;
    bool continueUserActivity(const platform::ui::UserActivity& activity) override;
    bool handleOpenURL(const std::string& url);
    virtual void openEvent(const std::string& id);
    void selectCountry(const std::string& code);
    /// Name to value of the link's query items (a later item replaces an earlier one, an item
    /// without a value removes it); empty when the link has no query.
    static std::map<std::string, std::string> queryParameters(const std::string& url);

    /// Selects a tab of the root tab bar controller (phones).
    void selectTab(std::size_t index);
    bool isTablet() const;

  protected:
    /// Sets the pending quick action to "re-apply the stored country" (AppDelegate).
    virtual void setCountryQuickAction() {}

    void requestNotificationAuthorization(unsigned options);

  private:
    /// The backend calls that the delegate makes through the application state.
    void registerDeviceWithBackend(const std::optional<std::string>& token);
    void saveAutomaticZone(const std::string& place);
    void automaticZone(const platform::location::Placemark& placemark);

    std::shared_ptr<WatchSessionDelegator> sessionDelegator_;
    platform::core::DelayedCall gpsTimeout_;
    std::vector<platform::core::DelayedCall> delayed_;
};

}  // namespace riri
