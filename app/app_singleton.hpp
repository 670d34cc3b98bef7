#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "app/zone_request_queue.hpp"
#include "backend/riridodori_errors.hpp"
#include "backend/riridodori_service.hpp"
#include "model/backend_response.hpp"
#include "platform/components/keychain.hpp"
#include "platform/components/store_product_view_controller.hpp"
#include "platform/core/date.hpp"
#include "platform/core/notification_center.hpp"
#include "platform/core/user_defaults.hpp"
#include "platform/location/location.hpp"
#include "platform/location/placemark.hpp"

namespace riri {

/// The application-wide state: one instance for the process, made on first use of
/// `shared()` and never destroyed. It holds the one backend client of device registration
/// and alert-zone requests (`quakews`), the standard defaults, the notification centre, the
/// keychain of the install date and run counter, the device id and what the backend is told
/// about the installation, the last device position and placemark, and three observed
/// switches.
///
/// Every member may be called from any thread. The fields that change (the switches, the
/// position and placemark, the time of the last usage report, the build and the watch flag)
/// are read and written under the object's lock.
class AppSingleton final : public std::enable_shared_from_this<AppSingleton>,
                           public platform::components::StoreProductViewControllerDelegate {
    struct ConstructionKey {
        explicit ConstructionKey() = default;
    };

  public:
    /// What the process provides. Tests replace parts with `resetSharedForTesting`.
    struct Environment {
        /// The API root; `backendBaseURL()` when none.
        std::optional<std::string> apiRoot;
        /// Options of the backend client (tests install scripted sessions here).
        WebServiceOptions serviceOptions = WebServiceOptions::application();
        /// The platform's id of this installation for the vendor; the platform's own when
        /// empty. "UNKNOWN" is used when it yields none.
        std::function<std::optional<std::string>()> vendorIdentifier;
    };

    /// The one instance, made on first use (thread-safe).
    static AppSingleton& shared();
    /// The one instance as a shared pointer, for work that must keep it alive.
    static std::shared_ptr<AppSingleton> sharedPointer();
    /// Tests: the next `shared()` makes a fresh instance with `environment`. Work in flight
    /// keeps the old instance alive until it ends.
    static void resetSharedForTesting(Environment environment);
    static void resetSharedForTesting();

    AppSingleton(ConstructionKey, Environment environment);
    AppSingleton(const AppSingleton&) = delete;
    AppSingleton& operator=(const AppSingleton&) = delete;

    // -----------------------------------------------------------------------------------------
    // Fixed for the life of the process

    /// The backend client of device registration and alert-zone requests.
    const std::shared_ptr<RiridodoriService> quakews;
    /// The standard defaults.
    const std::shared_ptr<platform::core::UserDefaults> defaults;
    /// The default notification centre.
    platform::core::NotificationCenter& nc;
    /// The keychain of "firstInstallEpoch" and "totalRunCount".
    platform::components::Keychain customKeychainWrapperInstance;
    /// "CFBundleShortVersionString" of the main bundle; empty when missing.
    const std::string kVersion;
    /// The device id: the platform's id for this vendor, "UNKNOWN" without one.
    const std::string udid;
    /// The name of the system time zone.
    const std::string tz;
    /// The first preferred language, "en" when there is none.
    const std::string lang;

    // -----------------------------------------------------------------------------------------
    // Fields that change

    /// "CFBundleVersion" of the main bundle; empty when missing.
    std::string kBuild() const;
    void setKBuild(std::string build);
    /// Time of the last usage report or badge reset.
    std::optional<platform::core::Date> userAppLaunchStored() const;
    void setUserAppLaunchStored(std::optional<platform::core::Date> date);
    std::optional<platform::location::Location> gpsLocation() const;
    void setGpsLocation(std::optional<platform::location::Location> location);
    std::optional<platform::location::Placemark> gpsPlacemark() const;
    void setGpsPlacemark(std::optional<platform::location::Placemark> placemark);
    /// A paired watch has the watch application.
    bool isWatchUser() const;
    void setIsWatchUser(bool isWatchUser);

    /// The observed switches: every set, also to the current value, runs the observer.
    bool TrackUserLocation() const;
    void setTrackUserLocation(bool value);
    bool EnableContribs() const;
    void setEnableContribs(bool value);
    bool EnableExtras() const;
    void setEnableExtras(bool value);
    /// The switches' observer: "TrackUserLocation" runs the usage report, "EnableContribs" and
    /// "EnableExtras" add their tab once per process; no key path does nothing.
    void observeValueForKeyPath(const std::optional<std::string>& keyPath);

    // -----------------------------------------------------------------------------------------
    // Small services

    /// Stores the world list's country filter ("Settings.map.worldlistcountry"); none removes it.
    void setWorldListCountry(const std::optional<std::string>& code);
    /// Stores its name ("Settings.map.worldlistcountry_long"); none removes it.
    void setWorldListCountryLong(const std::optional<std::string>& name);

    /// The keychain's "firstInstallEpoch"; when absent (or not a number), now is stored and
    /// returned.
    double firstInstallEpoch();
    /// "Settings.apns.zoneName"; "Mondo" (the whole world) is written and returned when absent.
    std::string zone1Name();
    /// The zone's stored "magnMin" whatever its value; 5.8 for zone 1 and 3.5 for zones 2 to
    /// 4 when absent.
    float zoneMinMagnitude(std::int64_t zone) const;
    /// The country of the placemark, else the locale's region, else "US".
    std::string currentCountryCode() const;

    /// The usage report: at most once in 180 s, with the device position (blurred by the
    /// request), when there is one.
    void reportAppLaunch();
    /// Reply of the usage report: the time of the attempt, success or not.
    void appLaunchReported();
    /// The badge reset: with a badge other than 0, asks the backend to clear it and sets the
    /// icon badge to 0 on success (back to the old number on failure), on the main queue.
    void clearBadge();
    void clearAppBadge() { clearBadge(); }

    /// The "Report" tab, on a phone, 0.3 s later on the main queue.
    void addReportTab();
    /// The "Extras" tab, on a phone, on the main queue.
    void addExtrasTab();

    // -----------------------------------------------------------------------------------------
    // Device registration and server replies

    /// Sends the whole push profile (token, device facts, tone, volume, switch and the four
    /// zones) to the backend; the text "(null)" stands for no token. On the way it fills zone 2
    /// once per installation with the device's country. Returns at once.
    void registerDevice(const std::optional<std::string>& token);
    /// Reply of the registration: on success the snapshot of what the backend now knows, on
    /// failure only "State.failureApnsWS"; then "SETTINGSREFRESH_NOTIFICATION", and the update
    /// prompt when the reply asks for it.
    void deviceRegistrationCompleted(const std::optional<BackendResponse>& response,
                                     const std::optional<ServiceError>& error,
                                     const std::optional<std::string>& token);
    /// Writes "State.deviceToken", or removes it without a token.
    void setDeviceToken(const std::optional<std::string>& token);
    /// Shows a failure of a backend request with a fixed text on the main queue; nothing for
    /// connection failures.
    void handleBackendError(const ServiceError& error);
    /// The text `handleBackendError` shows; none when it shows nothing.
    static std::optional<std::string> backendErrorMessage(const ServiceError& error);
    /// The error display: a bottom toast for 3 s on a tablet, an error banner in the selected
    /// tab on a phone. Main queue.
    void showErrorToast(const std::string& message);
    /// showErrorToast() on a later main-queue turn.
    void showErrorToastOnMain(std::string message);
    /// The platform gave no push token, for `reason`: no alert reaches the device and no alert
    /// setting can be kept, so the person is told, once per reason; a setting chosen before a
    /// registration with a token succeeded tells it again.
    void pushTokenFailed(const std::string& reason);
    /// Decides from the remote configuration whether to prompt for an update, 7 s later.
    void checkForAppUpdate();
    /// The update alert on the window's root; a forced one has no "Cancel".
    void showUpdateAlert(bool force);
    /// The store sheet of the product, or its App Store address when it does not load.
    void showAppStoreProduct(const std::string& id);
    /// The application's number in the store: the Info value "AppStoreIdentifier".
    static std::string appStoreIdentifier();
    void productViewControllerDidFinish(
        platform::components::StoreProductViewController& controller) override;

    // -----------------------------------------------------------------------------------------
    // Alert zones and push settings. Every change goes to the backend first: the local key
    // changes only when the backend accepts it; a failure keeps the old value, sets
    // "State.failureApnsWS" and shows the error; every outcome posts
    // "SETTINGSREFRESH_NOTIFICATION" (from the reply's queue). Without "State.deviceToken" a
    // change only asks for notification authorization.

    /// Called with the answer of a notification authorization request that a change asked
    /// for (the application delegate installs it; without it the answer is dropped).
    using AuthorizationHandler = std::function<void(bool granted)>;
    void setNotificationAuthorizationHandler(AuthorizationHandler handler);

    /// A zone's place: a name and centre, or with no name the zone's removal (the zones
    /// above move down). The completion gets whether the backend accepted.
    void saveZonePlace(std::int64_t zone, const std::optional<std::string>& name,
                       const std::optional<platform::location::Coordinate>& coordinate,
                       std::function<void(bool)> completion = {});
    /// The completion gets whether the backend accepted (false at once without a token).
    void saveZoneMinMagnitude(std::int64_t zone, float magnitude,
                              std::function<void(bool)> completion = {});
    void saveZoneCritical(std::int64_t zone, bool isCritical);
    void saveZoneRadius(std::int64_t zone, std::int64_t radius);
    /// A whole zone at once (the location handling's automatic zone).
    void saveZoneUpdate(std::int64_t zone, const AlertZoneSettings& settings);
    /// Nothing when the tone is the stored one ("w-e_style" when none is stored).
    void saveAlertTone(const std::string& tone);
    /// The critical-alert volume (sent as 0.2 when not greater than 0). Without a token it
    /// only asks for authorization. The completion gets whether the backend accepted.
    void saveCriticalAlertVolume(float volume, std::function<void(bool)> completion = {});
    /// Push alerts off: "u/unregister" while a token is stored; without one, as a zone
    /// change without one (hasDeviceTokenOrAsk), and the switch springs back.
    void disablePushNotifications();
    /// Push alerts on: with a token, marks the backend's copy stale and asks for
    /// authorization, so that the next token registers everything again; without one, as
    /// switching off without one.
    void enablePushNotifications();

    // Reply handlers (also the completions of requests that screens send through quakews).
    void zonePlaceSaved(std::int64_t zone, const std::optional<std::string>& name,
                        const std::optional<platform::location::Coordinate>& coordinate,
                        const std::optional<ServiceError>& error,
                        const std::function<void(bool)>& completion);
    void zoneMagnitudeSaved(std::int64_t zone, float magnitude,
                            const std::optional<ServiceError>& error,
                            const std::function<void(bool)>& completion = {});
    void zoneCriticalSaved(std::int64_t zone, bool isCritical,
                           const std::optional<ServiceError>& error);
    void zoneRadiusSaved(std::int64_t zone, std::int64_t radius,
                         const std::optional<ServiceError>& error);
    void zoneUpdateSaved(std::int64_t zone, const AlertZoneSettings& settings,
                         const std::optional<ServiceError>& error);
    void alertToneSaved(const std::string& tone, const std::optional<ServiceError>& error);
    void criticalVolumeSaved(float volume, const std::optional<ServiceError>& error,
                             const std::function<void(bool)>& completion = {});
    void unregisterCompleted(const std::optional<ServiceError>& error);

    // Zone keys.
    /// The zone as the backend must receive it: name (zone 1 through zone1Name()), centre,
    /// radius, magnitude (with its default) and critical flag.
    AlertZoneSettings storedZone(std::int64_t zone);
    void setZoneName(std::int64_t zone, const std::optional<std::string>& name);
    void setZoneCoordinate(std::int64_t zone,
                           const std::optional<platform::location::Coordinate>& coordinate);
    void setZoneRadius(std::int64_t zone, std::int64_t radius);
    void setZoneMinMagnitude(std::int64_t zone, float magnitude);
    void setZoneCritical(std::int64_t zone, bool isCritical);
    /// Removes the six keys of one zone.
    void removeZoneKeys(std::int64_t zone);
    /// Removes zone n: the set zones above it move down by one, zone 4 is emptied.
    void clearZone(std::int64_t zone);

    /// Asks for notification authorization (badge, sound, alert, critical alert, in-app
    /// settings) and hands the answer to the installed handler.
    void requestAuthorization();

  private:
    // Marks of backend-first edits, each holding what its request asks for: written before
    // the request leaves and removed once its reply is stored.
    static constexpr const char* kZoneEditUnanswered = "State.zoneEditUnanswered";
    static constexpr const char* kToneEditUnanswered = "State.alertToneEditUnanswered";
    static constexpr const char* kVolumeEditUnanswered = "State.criticalVolumeEditUnanswered";
    static constexpr const char* kUnregisterUnanswered = "State.unregisterUnanswered";
    /// At launch: a mark left by an earlier run means the backend may hold an edit the keys
    /// lack (the run ended before the reply, or the disk refused the value), so the edit is
    /// stored from its mark and the next registration sends the whole profile again.
    void repairUnansweredEdits();
    /// Writes the mark; false when the disk cannot hold it, and then the request must not
    /// leave: nothing may reach the backend that this device could not keep.
    bool markEditSent(const std::string& mark, platform::core::PlistValue chosen);
    /// After the reply was handled: drops the mark (unless a later request replaced it) and,
    /// when the backend took the edit but the disk did not, tells the person.
    void markEditAnswered(const std::string& mark, const platform::core::PlistValue& chosen,
                          bool accepted);
    /// The failure a refused mark reports through the error display.
    static ServiceError editNotStoredError();
    /// The zone mark: its number and the zone as sent; a removal keeps the place it removed.
    platform::core::PlistValue zoneEditRecord(std::int64_t zone, const AlertZoneSettings& sent);
    void storeZoneEditRecord(const platform::core::PlistValue& record);
    /// Writes every key of a zone, with the defaults of the fields the settings lack.
    void storeZone(std::int64_t zone, const AlertZoneSettings& settings);
    /// True with a device token; without one, tells the person that the device is not
    /// registered (and why, when the push token failed), asks for authorization (whose answer
    /// registers it) and is false.
    bool hasDeviceTokenOrAsk();
    /// What the person is told when the push token failed for `reason`.
    static std::string pushTokenFailureText(const std::string& reason);
    /// `reply` handles the outcome, then the mark is dropped, then `finished` runs (it may
    /// send the next zone request, with its own mark).
    void sendZoneFilter(std::int64_t zone, const AlertZoneSettings& sent,
                        std::function<void(std::optional<ServiceError>)> reply,
                        std::function<void()> finished);
    /// A zone request through `zoneRequests_`: when the request leaves, `settings` gives the
    /// zone to send for the zone's number then (a removal may have moved it down), and
    /// `reply` handles the outcome for that number.
    using ZoneReply = std::function<void(std::int64_t zone, std::optional<ServiceError>)>;
    void queueZoneFilter(std::int64_t zone, ZoneChange change,
                         std::function<AlertZoneSettings(std::int64_t zone)> settings,
                         ZoneReply reply, std::function<void()> superseded = {});
    /// The same with the zone as stored (zone 1 named) and `edit` applied to it.
    void queueStoredZoneChange(std::int64_t zone, ZoneChange change,
                               std::function<void(AlertZoneSettings&)> edit, ZoneReply reply,
                               std::function<void()> superseded = {});
    /// Marks the backend's copy stale and shows the error.
    void pushSettingFailed(const ServiceError& error);
    /// A reply of a one-setting change: `write` and the flag cleared after a success, the
    /// flag set and the error shown after a failure; then "SETTINGSREFRESH_NOTIFICATION".
    void settingSaved(const std::optional<ServiceError>& error, const std::function<void()>& write);
    void insertTab(const std::string& identifier, const std::string& title,
                   const std::string& imageName, int tag, bool animated,
                   const std::optional<std::string>& backIndicatorImage);

    mutable std::mutex mutex_;
    ZoneRequestQueue zoneRequests_;
    AuthorizationHandler authorizationHandler_;
    std::optional<std::string> pushTokenFailure_;
    std::string kBuild_;
    std::optional<platform::core::Date> userAppLaunchStored_;
    std::optional<platform::location::Location> gpsLocation_;
    std::optional<platform::location::Placemark> gpsPlacemark_;
    bool isWatchUser_ = false;
    bool trackUserLocation_ = false;
    bool enableContribs_ = false;
    bool enableExtras_ = false;
};

}  // namespace riri
