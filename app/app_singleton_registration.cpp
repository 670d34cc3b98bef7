/*
 * Builds the device's registration from stored settings, sends it to the backend, records the
 * outcome, and offers an update when the reply allows one. registerDevice gathers the zones, tone,
 * volume and device facts into a DeviceRegistration. deviceRegistrationCompleted then either
 * stores the result keys or passes the error through backendErrorMessage and handleBackendError.
 * Error text reaches showErrorToast only after a hop to the main queue. checkForAppUpdate counts
 * checks in State.usc and schedules showUpdateAlert, whose store button leads to
 * showAppStoreProduct. pushTokenFailure_, guarded by mutex_, keeps one push failure from being
 * shown twice in a row.
 */
#include <charconv>
#include <cmath>

#include "app/app_singleton.hpp"
#include "app/setting_values.hpp"
#include "app/shell_helpers.hpp"
#include "app/supports_alerts.hpp"
#include "app/zone_keys.hpp"
#include "backend/device_registration.hpp"
#include "model/constants.hpp"
#include "platform/components/analytics.hpp"
#include "platform/components/banner_view.hpp"
#include "platform/components/hosted_services.hpp"
#include "platform/components/remote_config.hpp"
#include "platform/components/toast.hpp"
#include "platform/core/bundle.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/log.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/platform_settings.hpp"
#include "platform/core/string_table.hpp"
#include "platform/ui/alert_controller.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/tab_bar_controller.hpp"
#include "platform/ui/window.hpp"

// Device registration, the presenter of backend failures and the update prompt.
namespace riri {

namespace core = platform::core;
namespace ui = platform::ui;
namespace components = platform::components;
using platform::location::Coordinate;

namespace {

// Seconds an error toast stays up on a tablet; other devices get a banner instead.
constexpr double kErrorToastDuration = 3.0;
// Seconds between the update check and the moment its alert appears.
constexpr double kUpdateAlertDelay = 7.0;
/// A suggested update is shown on every fifth check.
constexpr std::int64_t kSuggestedUpdateEvery = 5;

/// The operating system's major and minor version, "17.4" ("15.2.1" gives "15.2", "16" gives
/// "16.0").
std::string osVersionText() {
    const std::string version = core::PlatformSettings::current().osVersion;
    const auto firstDot = version.find('.');
    // Without a dot the version is only a major number, so a zero minor is added.
    if (firstDot == std::string::npos) {
        return version + ".0";
    }
    // The search starts past the first dot to find the second. When there is none, npos makes
    // substr keep the whole text, so "17.4" stays "17.4" and "15.2.1" is cut to "15.2".
    const auto secondDot = version.find('.', firstDot + 1);
    return version.substr(0, secondDot);
}

/// The text read as a float; 0 when it does not read as one.
float floatOf(const std::string& text) {
    float value = 0.0f;
    // from_chars does not depend on the locale, so the decimal point is always read as '.'.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // A parse error and leftover characters both give 0: "17.4" gives 17.4, while "17.4b" and an
    // empty text give 0.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return 0.0f;
    }
    return value;
}

// Buckets the run count for analytics. An absent count or one below 30 is low, 30 to 150 is
// medium, and 151 and up is high, so 30 gives medium and 151 gives high.
std::string runCountSegment(std::optional<std::int64_t> runCount) {
    if (!runCount || *runCount < 30) {
        return "low";
    }
    return *runCount < 151 ? "medium" : "high";
}

/// Whole seconds of an install date; 0 (not sent) for a value without that form.
std::int64_t wholeSeconds(double seconds) {
    // 2^63 is exactly representable as a double and is the first value past the int64 range, so
    // these bounds keep the cast below defined.
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    // NaN, infinities and out-of-range values, including exactly -2^63, all fall back to 0.
    if (!std::isfinite(seconds) || seconds <= -kLimit || seconds >= kLimit) {
        return 0;
    }
    // trunc drops the fraction toward zero, so 12.9 gives 12 and -12.9 gives -12.
    return static_cast<std::int64_t>(std::trunc(seconds));
}

// Fixed English text for each local service error; these texts do not go through the string table.
std::string serviceErrorText(RiridodoriServiceError error) {
    switch (error) {
        case RiridodoriServiceError::phoneAppNeverUsed:
            return "before using Riridodori on Apple Watch please open the app on your iPhone";
        case RiridodoriServiceError::netWork:
            return "please check your network connection";
        case RiridodoriServiceError::genericServerError:
            return "generic server error";
        case RiridodoriServiceError::missingLocalConfig:
            return "please launch the app on your iPhone";
        case RiridodoriServiceError::badResponseData:
            return "bad response from server";
        case RiridodoriServiceError::badRequestConfig:
            return "bad request configuration";
        case RiridodoriServiceError::processingError:
            return "processing error";
    }
    // Reached only for a value outside the listed enumerators, which gets the same text as
    // processingError.
    return "processing error";
}

// The window's root controller, or null when there is no window yet; the presenting methods below
// then do nothing.
std::shared_ptr<ui::ViewController> windowRoot() {
    auto window = ui::Application::shared().window();
    return window ? window->rootViewController() : nullptr;
}

}  // namespace

// Takes the current push token, or nullopt, which is sent as the text "(null)".
// deviceRegistrationCompleted handles the reply and receives the same token.
void AppSingleton::registerDevice(const std::optional<std::string>& token) {
    auto& settings = *defaults;
    const bool pushDisabled = flagSetting(settings, "Settings.apns.disabled");

    // Zone 2 takes the device's country once per installation, when the user has not set it.
    const auto placemark = gpsPlacemark();
    // All four must hold: zone 2 unnamed, a placemark with a locality, a GPS fix, and
    // State.autoApnsLocation not yet set. The flag is written only when the zone is filled, so a
    // skipped attempt is retried on the next registration.
    if (!textSetting(settings, zoneKey(2, ZoneField::zoneName)) && placemark &&
        placemark->locality && gpsLocation() && !flagSetting(settings, "State.autoApnsLocation")) {
        // The place is a bar followed by the ISO country code, or "US" when the placemark has
        // none; for example "|FR".
        const std::string countryPlace = "|" + placemark->isoCountryCode.value_or("US");
        // When zone 1 already names the same country, zone 2 stays empty and the flag stays unset.
        if (zone1Name() != countryPlace) {
            settings.set("State.autoApnsLocation", true);
            settings.set(zoneKey(2, ZoneField::zoneName), countryPlace);
            // The coordinate keys are removed, so the country zone has no centre and is sent as
            // (0, 0) below.
            settings.remove(zoneKey(2, ZoneField::zoneLat));
            settings.remove(zoneKey(2, ZoneField::zoneLon));
            // The other-zone default magnitude, radius 100 and not critical are written alongside
            // the name, so every later read finds these fields set.
            settings.set(zoneKey(2, ZoneField::magnMin),
                         static_cast<double>(kOtherZoneDefaultMagnitude));
            settings.set(zoneKey(2, ZoneField::zoneRadius), std::int64_t{100});
            settings.set(zoneKey(2, ZoneField::isCritical), false);
        }
    }

    DeviceRegistration registration;
    registration.apnToken = token.value_or("(null)");
    registration.alertTone = textSetting(settings, "State.apns.alertTone");
    registration.criticalAlertVolume =
        static_cast<float>(numberSetting(settings, "State.apns.criticalAlertVolume").value_or(0.0));
    // Zones 2 through kLastZone fill otherZones from index 0, so zone 2 is entry 0.
    for (std::int64_t zone = 2; zone <= kLastZone; ++zone) {
        auto& entry = registration.otherZones[zone - 2];
        entry.place = textSetting(settings, zoneKey(zone, ZoneField::zoneName));
        // Magnitude and coordinate are sent only for a named zone. Radius and the critical flag
        // are sent for every zone, as 0 and false when absent.
        if (entry.place) {
            entry.magnitude = zoneMinMagnitude(zone);
            entry.coordinate = Coordinate{
                numberSetting(settings, zoneKey(zone, ZoneField::zoneLat)).value_or(0.0),
                numberSetting(settings, zoneKey(zone, ZoneField::zoneLon)).value_or(0.0)};
        }
        entry.radius =
            wholeNumberSetting(settings, zoneKey(zone, ZoneField::zoneRadius)).value_or(0);
        entry.isCritical = flagSetting(settings, zoneKey(zone, ZoneField::isCritical));
    }
    registration.countryCode = currentCountryCode();
    // The same text goes to analytics unchanged and to the backend as a float; for example "17.4"
    // becomes 17.4f.
    const std::string osVersion = osVersionText();
    registration.osVersion = floatOf(osVersion);

    // Read from the keychain wrapper, not the settings store. An absent count is reported as low
    // and sent as 1.
    const auto runCount = customKeychainWrapperInstance.integer("totalRunCount");
    // Analytics properties are set only when hosted services are configured; the registration is
    // sent either way.
    if (components::HostedServices::isConfigured()) {
        auto& analytics = components::Analytics::shared();
        analytics.setUserProperty(osVersion, "osVersion");
        analytics.setUserProperty(runCountSegment(runCount), "runCountSegment");
    }
    // An install time that cannot be held in whole seconds is sent as 0.
    registration.userSince = wholeSeconds(firstInstallEpoch());

    registration.zone1Magnitude = zoneMinMagnitude(1);
    registration.zone1Place = zone1Name();
    registration.zone1Coordinate =
        Coordinate{numberSetting(settings, zoneKey(1, ZoneField::zoneLat)).value_or(0.0),
                   numberSetting(settings, zoneKey(1, ZoneField::zoneLon)).value_or(0.0)};
    registration.zone1Radius =
        wholeNumberSetting(settings, zoneKey(1, ZoneField::zoneRadius)).value_or(0);
    registration.zone1Critical = flagSetting(settings, zoneKey(1, ZoneField::isCritical));
    registration.runCount = runCount.value_or(1);
    registration.isWatchUser = isWatchUser();
    registration.timeZone = tz;
    registration.language = lang;
    registration.pushDisabled = pushDisabled;

    // Capturing shared_from_this keeps the singleton alive until the reply arrives. The token is
    // passed on so the reply stores exactly the token that was sent.
    quakews->registerDevice(
        registration, [self = shared_from_this(), token](std::optional<BackendResponse> response,
                                                         std::optional<ServiceError> error) {
            self->deviceRegistrationCompleted(response, error, token);
        });
}

// Handles the backend's reply to registerDevice. Error and response are checked separately,
// because an error may still come with a response.
void AppSingleton::deviceRegistrationCompleted(const std::optional<BackendResponse>& response,
                                               const std::optional<ServiceError>& error,
                                               const std::optional<std::string>& token) {
    auto& settings = *defaults;
    if (error) {
        // Never the token: only what went wrong.
        core::logInfo("app state", "device registration failed: ",
                      backendErrorMessage(*error).value_or("not connected"));
        // The failure flag marks the backend's copy as not current; the success branch clears it.
        settings.set("State.failureApnsWS", true);
        handleBackendError(*error);
    } else {
        // The remembered push failure is cleared only when a token was registered, so a later
        // failure with the same reason is shown again.
        if (token) {
            std::lock_guard lock(mutex_);
            pushTokenFailure_.reset();
        }
        // A nullopt token removes the stored one.
        setDeviceToken(token);
        settings.set("State.udid", udid);
        settings.set("State.failureApnsWS", false);
        settings.set("State.applewatch", isWatchUser());
        settings.set("SavedOnServer.appVersion", kVersion);
        settings.set("SavedOnServer.tz", tz);
        settings.set("SavedOnServer.lang", lang);
        settings.remove("State.tokenRegDidFail");
        // The time of this successful registration, in seconds since 1970.
        settings.set("State.lsr", core::now().secondsSince1970);
    }
    // Posted after both outcomes so listeners reread the keys.
    nc.post(SETTINGSREFRESH_NOTIFICATION);

    // A refused registration still carries the backend's reply, and with it the request.
    if (response && response->genericJsonData) {
        // Only an integer 1 under "upgradable" starts the update check; any other value or a
        // missing key does nothing.
        if (auto upgradable = (*response->genericJsonData)["upgradable"];
            upgradable && upgradable->asInteger() == 1) {
            checkForAppUpdate();
        }
    }
}

// Shows a toast for a push-token failure unless its reason equals the one remembered.
// hasDeviceTokenOrAsk and a successful registration also set or clear that memory.
void AppSingleton::pushTokenFailed(const std::string& reason) {
    {
        std::lock_guard lock(mutex_);
        // The comparison and the store happen under one lock, so two callers with the same reason
        // show only one toast.
        if (pushTokenFailure_ == reason) {
            return;
        }
        pushTokenFailure_ = reason;
    }
    // The toast is queued after the lock is released.
    showErrorToastOnMain(pushTokenFailureText(reason));
}

std::string AppSingleton::pushTokenFailureText(const std::string& reason) {
    // The localized prefix and the reason are joined by a single space.
    return core::localized("pushRegistrationFailed") + " " + reason;
}

void AppSingleton::setDeviceToken(const std::optional<std::string>& token) {
    if (token) {
        defaults->set("State.deviceToken", *token);
    } else {
        defaults->remove("State.deviceToken");
    }
}

// Returns nullopt for connectivity failures, and handleBackendError then shows nothing; other
// errors get a text. Alternatives are tried in order, and after the first three checks the value
// is taken as a platform error.
std::optional<std::string> AppSingleton::backendErrorMessage(const ServiceError& error) {
    if (const auto* web = std::get_if<WebServiceError>(&error)) {
        return web->message();
    }
    if (const auto* backend = std::get_if<RiridodoriBackendError>(&error)) {
        return message(*backend);
    }
    if (const auto* service = std::get_if<RiridodoriServiceError>(&error)) {
        return serviceErrorText(*service);
    }
    const auto& platformError = std::get<core::Error>(error);
    if (isConnectivityError(platformError)) {
        return std::nullopt;
    }
    // A not-connected URL error is silenced even when isConnectivityError does not report it.
    if (platformError.domain == core::kURLErrorDomain &&
        platformError.code == core::url_error::notConnectedToInternet) {
        return std::nullopt;
    }
    return localizedDescription(error);
}

// Nothing is shown when backendErrorMessage has no text. Otherwise the toast is queued on the main
// queue, because showErrorToast works with views.
void AppSingleton::handleBackendError(const ServiceError& error) {
    auto text = backendErrorMessage(error);
    if (!text) {
        return;
    }
    core::MainQueue::shared().async(
        [self = shared_from_this(), text = std::move(*text)] { self->showErrorToast(text); });
}

// Callers here reach this through the main queue.
void AppSingleton::showErrorToast(const std::string& message) {
    auto root = windowRoot();
    if (!root) {
        return;
    }
    // On a tablet a toast appears at the bottom of the root view for kErrorToastDuration seconds.
    // On other devices an error banner goes on the front screen.
    if (ui::Application::shared().userInterfaceIdiom() == core::DeviceIdiom::tablet) {
        components::Toast::show(root->view(), message, kErrorToastDuration,
                                components::ToastPosition::bottom,
                                toastStyle("toastErrorBackground"));
        return;
    }
    std::shared_ptr<ui::ViewController> screen = root;
    // Inside a tab bar the banner goes on the selected tab's controller; when no tab is selected,
    // nothing is shown.
    if (auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(root)) {
        screen = tabs->selectedViewController();
    }
    if (screen) {
        components::BannerView::make(message, std::nullopt, components::BannerStyle::error)
            ->show(screen);
    }
}

// Reads two remote-config switches. With force on, every call shows the alert. With suggest on,
// the alert shows when the count in State.usc is a multiple of kSuggestedUpdateEvery: counts 0 and
// 5 show it, and counts 1 to 4 only count up. With both off, the count is left alone.
void AppSingleton::checkForAppUpdate() {
    if (!components::HostedServices::isConfigured()) {
        return;
    }
    const auto& config = components::RemoteConfig::shared();
    const bool force = config.boolValue("force_app_update");
    const bool suggest = config.boolValue("suggest_app_update");
    auto& settings = *defaults;
    const std::int64_t checks = wholeNumberSetting(settings, "State.usc").value_or(0);
    if (!force && (!suggest || checks % kSuggestedUpdateEvery != 0)) {
        if (suggest) {
            settings.set("State.usc", checks + 1);
        }
        return;
    }
    // The alert appears kUpdateAlertDelay seconds later on the main queue, while the count is
    // raised at once.
    core::MainQueue::shared().asyncAfter(
        kUpdateAlertDelay, [self = shared_from_this(), force] { self->showUpdateAlert(force); });
    settings.set("State.usc", checks + 1);
}

// A forced alert has no Cancel button; its only action opens the store product.
void AppSingleton::showUpdateAlert(bool force) {
    auto root = windowRoot();
    if (!root) {
        return;
    }
    auto alert = ui::AlertController::make(
        core::localized("Update Available"),
        core::localized(
            "Please update to the latest version to enjoy new features, improvements, and bug "
            "fixes"),
        ui::AlertControllerStyle::alert);
    alert->addAction(ui::AlertAction::make(core::localized("App Store"),
                                           ui::AlertActionStyle::defaultStyle,
                                           [self = shared_from_this()](ui::AlertAction&) {
                                               self->showAppStoreProduct(appStoreIdentifier());
                                           }));
    if (!force) {
        alert->addAction(ui::AlertAction::make("Cancel", ui::AlertActionStyle::cancel));
    }
    root->present(alert, true);
}

// The store identifier from the bundle's info dictionary, or an empty text when the key is missing
// or is not a string.
std::string AppSingleton::appStoreIdentifier() {
    if (auto value = core::Bundle::main().objectForInfoDictionaryKey("AppStoreIdentifier")) {
        if (const auto* text = value->get<std::string>()) {
            return *text;
        }
    }
    return {};
}

void AppSingleton::showAppStoreProduct(const std::string& id) {
    auto root = windowRoot();
    if (!root) {
        return;
    }
    // The sheet holds its delegate weakly, so it does not keep the singleton alive;
    // productViewControllerDidFinish dismisses the sheet.
    auto sheet = components::StoreProductViewController::make();
    sheet->setDelegate(weak_from_this());
    auto host = root->view();
    // An activity indicator covers the loading, and it is hidden on the main queue whatever the
    // outcome.
    components::Toast::makeActivity(host, components::ToastPosition::center);
    sheet->loadProduct(id, [sheet, root, host, id](bool loaded, std::optional<core::Error> error) {
        core::MainQueue::shared().async([host] { components::Toast::hideActivity(*host); });
        // When the product loads, the sheet is presented. Otherwise the store address built from
        // the identifier is opened, provided it parses as a URL.
        if (loaded && !error) {
            root->present(sheet, true);
            return;
        }
        const std::string address = "itms-apps://itunes.apple.com/app/" + id;
        if (core::URL::fromString(address)) {
            ui::Application::shared().openURL(address);
        }
    });
}

// Called as the sheet's delegate when the person closes it; the root then dismisses what it
// presented.
void AppSingleton::productViewControllerDidFinish(components::StoreProductViewController&) {
    if (auto root = windowRoot()) {
        root->dismiss(true);
    }
}

}  // namespace riri
