/*
 * Holds the process-wide application state. One instance lives in a function-local static, guarded
 * by a mutex, and is built on first request from the stored environment. The constructor builds
 * the backend client and reads bundle, device and locale facts. It then installs hooks that reach
 * the instance back through shared(). Changing fields are read and written under the instance's
 * own lock, and the switch setters run the observer only after that lock is released. The small
 * services write defaults, keep the install time in the keychain, supply zone defaults and a
 * country fallback, rate-limit the usage report and reset the badge.
 */
#include "app/app_singleton.hpp"

#include <utility>

#include "app/setting_values.hpp"
#include "app/zone_keys.hpp"
#include "model/constants.hpp"
#include "model/ingv_event.hpp"
#include "model/riridodori_configuration.hpp"
#include "model/run_once.hpp"
#include "platform/core/bundle.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/device_identity.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/location/location_manager.hpp"
#include "platform/ui/application.hpp"

namespace riri {

using platform::core::Date;

namespace {

constexpr const char* kKeychainService = "Riridodori";
constexpr const char* kKeychainAccessGroup = "X4R8K2W7QZ.kestrunes";
/// Seconds within which a second usage report is not sent.
constexpr double kAppLaunchReportInterval = 180.0;

// The mutex guards both members. The environment is what the next instance built by
// sharedPointer() receives.
struct SharedInstance {
    std::mutex mutex;
    std::shared_ptr<AppSingleton> instance;
    AppSingleton::Environment environment;
};

// The language makes this initialization happen once, on the first call, even when several threads
// call at the same time.
SharedInstance& sharedInstance() {
    static SharedInstance shared;
    return shared;
}

// Without an apiRoot in the environment, the client is configured from backendBaseURL().
std::shared_ptr<RiridodoriService> makeBackendClient(const AppSingleton::Environment& environment) {
    auto configuration =
        RiridodoriConfiguration::fromBaseURL(environment.apiRoot.value_or(backendBaseURL()));
    // `create` makes the client its own session delegate.
    return RiridodoriService::create(std::move(configuration), environment.serviceOptions);
}

// Yields an empty string both when the key is absent and when its value is not a string.
std::string infoText(const char* key) {
    if (auto value = platform::core::Bundle::main().objectForInfoDictionaryKey(key)) {
        if (const auto* text = value->get<std::string>()) {
            return *text;
        }
    }
    return {};
}

// A test-supplied provider takes precedence over the platform call. Both no value and an empty
// string become "UNKNOWN".
std::string deviceIdentifier(const AppSingleton::Environment& environment) {
    auto identifier = environment.vendorIdentifier ? environment.vendorIdentifier()
                                                   : platform::core::identifierForVendor();
    if (!identifier || identifier->empty()) {
        return "UNKNOWN";
    }
    return *identifier;
}

// An empty list and an empty first entry both fall back to "en".
std::string firstPreferredLanguage() {
    const auto languages = platform::core::PlatformSettings::current().preferredLanguages;
    if (languages.empty() || languages.front().empty()) {
        return "en";
    }
    return languages.front();
}

}  // namespace

AppSingleton& AppSingleton::shared() {
    return *sharedPointer();
}

// The lock is held across construction, so threads racing on first use all receive the same
// instance. The constructor therefore runs with this mutex held.
std::shared_ptr<AppSingleton> AppSingleton::sharedPointer() {
    auto& shared = sharedInstance();
    std::lock_guard lock(shared.mutex);
    if (!shared.instance) {
        shared.instance = std::make_shared<AppSingleton>(ConstructionKey{}, shared.environment);
    }
    return shared.instance;
}

// Swapping the instance and the environment in one critical section means the next sharedPointer()
// always builds with the new environment.
void AppSingleton::resetSharedForTesting(Environment environment) {
    std::shared_ptr<AppSingleton> old;
    auto& shared = sharedInstance();
    {
        std::lock_guard lock(shared.mutex);
        old = std::move(shared.instance);
        shared.environment = std::move(environment);
    }
    // `old` goes here, outside the lock: its service may finish work that asks for shared().
}

void AppSingleton::resetSharedForTesting() {
    resetSharedForTesting(Environment{});
}

// Members initialize in their declaration order in the class, not in this list's order. Each
// initializer here reads only the environment or the platform, never another member.
AppSingleton::AppSingleton(ConstructionKey, Environment environment)
    : quakews(makeBackendClient(environment)),
      defaults(platform::core::UserDefaults::standard()),
      nc(platform::core::NotificationCenter::defaultCenter()),
      customKeychainWrapperInstance(kKeychainService, kKeychainAccessGroup),
      kVersion(infoText("CFBundleShortVersionString")),
      udid(deviceIdentifier(environment)),
      tz(platform::core::PlatformSettings::current().timeZoneIdentifier),
      lang(firstPreferredLanguage()),
      kBuild_(infoText("CFBundleVersion")) {
    // What lower layers need of this state reaches them through hooks: the backend client
    // sends the device id, and the event decoder's directives set the location switch.
    WebService::setDeviceIdProvider(
        []() -> std::optional<std::string> { return AppSingleton::shared().udid; });
    // The lambdas look the instance up through shared() when they are called instead of capturing
    // this, so they reach whichever instance is current. A directive that sets the switch also
    // runs the observer, and so may send a usage report.
    INGVEvent::setTrackUserLocationHook(
        [](bool value) { AppSingleton::shared().setTrackUserLocation(value); });
    // Runs last, once every member above is initialized.
    repairUnansweredEdits();
}

// ---------------------------------------------------------------------------------------------
// Fields

std::string AppSingleton::kBuild() const {
    // Returns a copy taken under the lock, so a concurrent setKBuild cannot hand back a
    // half-written string.
    std::lock_guard lock(mutex_);
    return kBuild_;
}

void AppSingleton::setKBuild(std::string build) {
    std::lock_guard lock(mutex_);
    kBuild_ = std::move(build);
}

std::optional<Date> AppSingleton::userAppLaunchStored() const {
    std::lock_guard lock(mutex_);
    return userAppLaunchStored_;
}

void AppSingleton::setUserAppLaunchStored(std::optional<Date> date) {
    std::lock_guard lock(mutex_);
    userAppLaunchStored_ = date;
}

std::optional<platform::location::Location> AppSingleton::gpsLocation() const {
    std::lock_guard lock(mutex_);
    return gpsLocation_;
}

void AppSingleton::setGpsLocation(std::optional<platform::location::Location> location) {
    std::lock_guard lock(mutex_);
    gpsLocation_ = std::move(location);
}

std::optional<platform::location::Placemark> AppSingleton::gpsPlacemark() const {
    std::lock_guard lock(mutex_);
    return gpsPlacemark_;
}

void AppSingleton::setGpsPlacemark(std::optional<platform::location::Placemark> placemark) {
    std::lock_guard lock(mutex_);
    gpsPlacemark_ = std::move(placemark);
}

bool AppSingleton::isWatchUser() const {
    std::lock_guard lock(mutex_);
    return isWatchUser_;
}

void AppSingleton::setIsWatchUser(bool isWatchUser) {
    std::lock_guard lock(mutex_);
    isWatchUser_ = isWatchUser;
}

// ---------------------------------------------------------------------------------------------
// Observed switches

bool AppSingleton::TrackUserLocation() const {
    std::lock_guard lock(mutex_);
    return trackUserLocation_;
}

// The lock scope ends before the observer runs. The observer reads fields through getters that
// lock mutex_ again, and std::mutex is not recursive.
void AppSingleton::setTrackUserLocation(bool value) {
    {
        std::lock_guard lock(mutex_);
        trackUserLocation_ = value;
    }
    observeValueForKeyPath("TrackUserLocation");
}

bool AppSingleton::EnableContribs() const {
    std::lock_guard lock(mutex_);
    return enableContribs_;
}

void AppSingleton::setEnableContribs(bool value) {
    {
        std::lock_guard lock(mutex_);
        enableContribs_ = value;
    }
    observeValueForKeyPath("EnableContribs");
}

bool AppSingleton::EnableExtras() const {
    std::lock_guard lock(mutex_);
    return enableExtras_;
}

void AppSingleton::setEnableExtras(bool value) {
    {
        std::lock_guard lock(mutex_);
        enableExtras_ = value;
    }
    observeValueForKeyPath("EnableExtras");
}

// An absent key path and any unrecognized one both do nothing. For the two tab switches, the
// string passed to once names the one-time run, so setting the switch again does not add the tab
// again.
void AppSingleton::observeValueForKeyPath(const std::optional<std::string>& keyPath) {
    if (!keyPath) {
        return;
    }
    if (*keyPath == "TrackUserLocation") {
        reportAppLaunch();
    } else if (*keyPath == "EnableContribs") {
        DispatchQueue::once("org.orvandi.mobile.EnableContribsOnce", [this] { addReportTab(); });
    } else if (*keyPath == "EnableExtras") {
        DispatchQueue::once("org.orvandi.mobile.EnableExtrasOnce", [this] { addExtrasTab(); });
    }
}

// ---------------------------------------------------------------------------------------------
// Small services

void AppSingleton::setWorldListCountry(const std::optional<std::string>& code) {
    // No value removes the key instead of storing an empty string.
    if (code) {
        defaults->set("Settings.map.worldlistcountry", *code);
    } else {
        defaults->remove("Settings.map.worldlistcountry");
    }
}

void AppSingleton::setWorldListCountryLong(const std::optional<std::string>& name) {
    if (name) {
        defaults->set("Settings.map.worldlistcountry_long", *name);
    } else {
        defaults->remove("Settings.map.worldlistcountry_long");
    }
}

// The first call stores the current time; every later call returns that stored value.
double AppSingleton::firstInstallEpoch() {
    if (auto stored = customKeychainWrapperInstance.doubleValue("firstInstallEpoch")) {
        return *stored;
    }
    const double now = platform::core::now().secondsSince1970;
    customKeychainWrapperInstance.set("firstInstallEpoch", now);
    return now;
}

std::string AppSingleton::zone1Name() {
    // The default is written back so that later readers of the key find it set.
    const std::string key = zoneKey(1, ZoneField::zoneName);
    if (auto name = textSetting(*defaults, key)) {
        return *name;
    }
    defaults->set(key, kWholeWorldZone);
    return kWholeWorldZone;
}

float AppSingleton::zoneMinMagnitude(std::int64_t zone) const {
    if (auto stored = numberSetting(*defaults, zoneKey(zone, ZoneField::magnMin))) {
        return static_cast<float>(*stored);
    }
    // For example, zone 1 with nothing stored gets kZone1DefaultMagnitude, and zone 3 gets
    // kOtherZoneDefaultMagnitude.
    return zone == 1 ? kZone1DefaultMagnitude : kOtherZoneDefaultMagnitude;
}

std::string AppSingleton::currentCountryCode() const {
    // A placemark without an ISO country code falls through to the locale's region.
    if (auto placemark = gpsPlacemark(); placemark && placemark->isoCountryCode) {
        return *placemark->isoCountryCode;
    }
    if (auto region = platform::core::PlatformSettings::current().effectiveRegionCode()) {
        return *region;
    }
    return "US";
}

void AppSingleton::reportAppLaunch() {
    const Date now = platform::core::now();
    // A last report in the future (the clock went back since) also counts as recent.
    if (auto last = userAppLaunchStored();
        last && now.secondsSince1970 - last->secondsSince1970 < kAppLaunchReportInterval) {
        return;
    }
    // The stored GPS location is preferred; otherwise the last position known to a new
    // LocationManager is used.
    std::optional<platform::location::Coordinate> coordinate;
    if (auto location = gpsLocation()) {
        coordinate = location->coordinate;
    } else if (auto known = platform::location::LocationManager().location()) {
        coordinate = known->coordinate;
    }
    // Without a position nothing is sent and the timestamp is left unchanged, so the next trigger
    // tries again.
    if (!coordinate) {
        return;
    }
    // shared_from_this() keeps this instance alive until the reply arrives, even across a test
    // reset. The callback ignores both response and error, so any reply stamps the time.
    quakews->reportAppLaunch(
        *coordinate,
        [self = shared_from_this()](std::optional<BackendResponse>, std::optional<ServiceError>) {
            self->appLaunchReported();
        });
}

void AppSingleton::appLaunchReported() {
    setUserAppLaunchStored(platform::core::now());
}

void AppSingleton::clearBadge() {
    auto& application = platform::ui::Application::shared();
    const long badge = application.applicationIconBadgeNumber();
    // A zero badge sends no request and leaves the report time unchanged.
    if (badge == 0) {
        return;
    }
    // Stamping the report time here means a usage report within the next 180 s is skipped.
    setUserAppLaunchStored(platform::core::now());
    // The captured badge is what the icon gets back if the request fails. The icon change is
    // posted to the main queue because this reply may arrive on another queue.
    quakews->clearBadge([badge](std::optional<BackendResponse>, std::optional<ServiceError> error) {
        // Quietly: a failed reset only puts the old number back.
        platform::core::MainQueue::shared().async([badge, failed = error.has_value()] {
            platform::ui::Application::shared().setApplicationIconBadgeNumber(failed ? badge : 0);
        });
    });
}

}  // namespace riri
