#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "backend/riridodori_errors.hpp"
#include "backend/riridodori_service.hpp"
#include "model/backend_response.hpp"
#include "platform/components/keychain.hpp"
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
class AppSingleton final : public std::enable_shared_from_this<AppSingleton> {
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

  private:
    void insertTab(const std::string& identifier, const std::string& title,
                   const std::string& imageName, int tag, bool animated,
                   const std::optional<std::string>& backIndicatorImage);

    mutable std::mutex mutex_;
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
