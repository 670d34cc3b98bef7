// Lifecycle of the application delegate: activation, the one location run per activation and
// the placemark of its fix.

#include <algorithm>
#include <cmath>

#include "app/app_singleton.hpp"
#include "app/generic_app_delegate.hpp"
#include "model/constants.hpp"
#include "model/value_helpers.hpp"
#include "platform/core/clock.hpp"
#include "platform/location/geocoder.hpp"
#include "platform/map/coordinate_region.hpp"
#include "platform/ui/application.hpp"

namespace riri {

namespace core = platform::core;
namespace ui = platform::ui;
namespace location = platform::location;

namespace {

// Seconds a location run may last before it is stopped as timed out.
constexpr double kLocationRunTimeout = 40.0;
// A fix whose accuracy value is at or below this ends the run at once.
constexpr double kGoodEnoughAccuracy = 4000.0;
// Seconds after termination begins before the badge is cleared.
constexpr double kBadgeResetDelay = 3.0;
/// A fix older than this is never taken, and a stored fix older than this gives way to any
/// usable new one, so the shared country keys never follow a position from long ago.
constexpr double kMaximumFixAge = 3600.0;
constexpr const char* kTimeoutReason = "Timed Out";

bool inBackground() {
    return ui::Application::shared().applicationState() == ui::ApplicationState::background;
}

// Rounds to six decimal places, e.g. 1.23456789 becomes 1.234568.
double roundTo6(double value) {
    return std::round(value * 1e6) / 1e6;
}

}  // namespace

void GenericAppDelegate::didBecomeActive() {
    // Each activation starts a location run, clears the badge and raises the run count by one.
    startGpsFixing();
    AppSingleton::shared().clearBadge();
    defaults->set("State.runcount", defaults->integer("State.runcount") + 1);
    const double previous = defaults->doubleValue("State.runepoch");
    const double now = core::Clock::current().now().secondsSince1970;
    defaults->set("State.runepoch", now);
    const double elapsed = now - previous;
    // Elapsed time is zero on the first run, when no epoch is stored, or when the clock went
    // backwards. Otherwise a previous epoch of 1000 and a current time of 1600 give 600 seconds.
    timeSinceLastRun = previous == 0 || elapsed < 0 ? 0 : elapsed;
    defaults->synchronize();
}

void GenericAppDelegate::willResignActive() {
    stopGpsFixingAsync();
}

void GenericAppDelegate::willTerminate() {
    // The badge reset is queued three seconds out and kept in delayed_ with any earlier delayed
    // calls.
    delayed_.push_back(core::MainQueue::shared().asyncAfter(
        kBadgeResetDelay, [] { AppSingleton::shared().clearBadge(); }));
}

void GenericAppDelegate::startGpsFixing() {
    // The start runs on the main queue and holds the delegate weakly, so a delegate that is gone
    // starts nothing.
    core::MainQueue::shared().async([weak = weak_from_this()] {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        self->locationManager->setDelegate(std::weak_ptr<location::LocationManagerDelegate>(self));
        self->locationManager->startUpdatingLocation();
        // Any earlier timeout is cancelled before a new one is scheduled, so only the latest run
        // can time out.
        self->gpsTimeout_.cancel();
        self->gpsTimeout_ = core::MainQueue::shared().asyncAfter(kLocationRunTimeout, [weak] {
            if (auto delegate = weak.lock()) {
                delegate->stopGpsFixingWithReason(kTimeoutReason);
            }
        });
    });
}

void GenericAppDelegate::stopGpsFixingAsync() {
    core::MainQueue::shared().async([weak = weak_from_this()] {
        if (auto self = weak.lock()) {
            // Unlike stopGpsFixing, this stops only the updates and the timeout; it publishes
            // nothing, posts nothing and starts no geocoding.
            self->locationManager->stopUpdatingLocation();
            self->gpsTimeout_.cancel();
        }
    });
}

void GenericAppDelegate::stopGpsFixingWithReason(const std::string& /*reason*/) {
    // The reason is ignored; a timeout ends like any other stop and publishes whatever fix is
    // stored.
    stopGpsFixing();
}

void GenericAppDelegate::didUpdateLocations(location::LocationManager& /*manager*/,
                                            const std::vector<location::Location>& locations) {
    if (locations.empty()) {
        return;
    }
    // Only the newest fix of the batch counts.
    const auto& fix = locations.back();
    const auto now = core::Clock::current().now();
    // Fixes older than an hour, and fixes with a negative accuracy value, are dropped.
    if (now.secondsSince(fix.timestamp) > kMaximumFixAge || fix.horizontalAccuracy < 0) {
        return;
    }
    auto& app = AppSingleton::shared();
    if (auto stored = app.gpsLocation()) {
        const bool storedIsStale = now.secondsSince(stored->timestamp) > kMaximumFixAge;
        // A stored fix that is still fresh is replaced only by a strictly more accurate one, while
        // a stale stored fix gives way to any usable fix. For example, a stored accuracy of 50
        // against a new 50 keeps the stored fix.
        if (!storedIsStale && !(fix.horizontalAccuracy < stored->horizontalAccuracy)) {
            return;
        }
    }
    app.setGpsLocation(fix);
    if (fix.horizontalAccuracy <= kGoodEnoughAccuracy) {
        // A good-enough fix detaches the delegate so no further updates reach it, cancels the
        // timeout and ends the run.
        locationManager->setDelegate({});
        gpsTimeout_.cancel();
        stopGpsFixing();
    }
}

void GenericAppDelegate::didFailWithError(location::LocationManager& /*manager*/,
                                          const core::Error& error) {
    // kLocationUnknown does not end the run; it goes on until a fix or the timeout ends it.
    if (error.code == location::kLocationUnknown) {
        return;
    }
    gpsTimeout_.cancel();
    stopGpsFixing();
}

void GenericAppDelegate::stopGpsFixing() {
    // Stopping the updates is queued to the main queue, while the publishing below runs right away
    // in this call.
    core::MainQueue::shared().async([weak = weak_from_this()] {
        if (auto self = weak.lock()) {
            self->locationManager->stopUpdatingLocation();
        }
    });
    const auto fix = AppSingleton::shared().gpsLocation();
    // Nothing is published or posted unless a fix is stored and its accuracy is positive.
    if (!fix || !(fix->horizontalAccuracy > 0)) {
        return;
    }
    const auto coordinate = fix->coordinate;
    // A fix at exactly 0,0 is neither shared nor geocoded, but the fix notification is still
    // posted.
    if (coordinate.latitude != 0 || coordinate.longitude != 0) {
        // The shared position is offset. A region is built around the fix with distances a - 500
        // and b - 500 from random draws, its spans are added to the coordinates, and the results
        // are rounded to six decimals.
        const int a = randomInteger(0, 1000);
        const int b = randomInteger(0, 1000);
        const auto region =
            platform::map::coordinateRegionWithDistance(coordinate, a - 500, b - 500);
        if (sharedDefaults) {
            core::PlistDictionary published;
            published["lat"] = roundTo6(coordinate.latitude + region.span.latitudeDelta);
            published["lon"] = roundTo6(coordinate.longitude + region.span.longitudeDelta);
            sharedDefaults->set("State.gps.lastKnown", published);
        }
        reverseGeocode();
    }
    // The fix notification is posted only when the application is not in the background.
    if (!inBackground()) {
        nc.post(GPSFIX_NOTIFICATION);
    }
}

void GenericAppDelegate::reverseGeocode() {
    const auto fix = AppSingleton::shared().gpsLocation();
    if (!fix) {
        return;
    }
    // The result reaches placemarkReceived only if the delegate still exists when the geocoder
    // answers.
    location::Geocoder().reverseGeocodeLocation(
        *fix, [weak = weak_from_this()](auto placemarks, auto error) {
            if (auto self = weak.lock()) {
                self->placemarkReceived(placemarks, error);
            }
        });
}

void GenericAppDelegate::placemarkReceived(
    const std::optional<std::vector<location::Placemark>>& placemarks,
    const std::optional<core::Error>& /*error*/) {
    // No list leaves everything as it was, while an empty list clears the stored placemark and the
    // shared placemark and country keys.
    if (!placemarks) {
        return;
    }
    auto& app = AppSingleton::shared();
    if (placemarks->empty()) {
        app.setGpsPlacemark(std::nullopt);
        if (sharedDefaults) {
            sharedDefaults->remove("State.gps.placemark");
            sharedDefaults->remove("State.gps.cc");
            sharedDefaults->remove("State.gps.countryName");
        }
        return;
    }
    const auto& placemark = placemarks->front();
    app.setGpsPlacemark(placemark);
    if (!inBackground()) {
        // The notifications go out on the main queue, only when not in the background, fix first
        // and then placemark.
        core::MainQueue::shared().async([weak = weak_from_this()] {
            if (auto self = weak.lock()) {
                self->nc.post(GPSFIX_NOTIFICATION);
                self->nc.post(GPSPLACEMARK_NOTIFICATION);
            }
        });
    }
    if (placemark.isoCountryCode) {
        // The country code is only ever set here; an absent code leaves the old stored value.
        defaults->set("State.isoCountryCode", *placemark.isoCountryCode);
    }
    automaticZone(placemark);
    if (sharedDefaults) {
        // Locality is preferred over name for the shared placemark key; with neither, the previous
        // value stays.
        if (placemark.locality) {
            sharedDefaults->set("State.gps.placemark", *placemark.locality);
        } else if (placemark.name) {
            sharedDefaults->set("State.gps.placemark", *placemark.name);
        }
        // The shared country keys follow the placemark exactly: an absent field removes the key,
        // so no stale value is kept.
        auto setOrRemove = [this](const char* key, const std::optional<std::string>& value) {
            if (value) {
                sharedDefaults->set(key, *value);
            } else {
                sharedDefaults->remove(key);
            }
        };
        setOrRemove("State.gps.cc", placemark.isoCountryCode);
        setOrRemove("State.gps.countryName", placemark.country);
    }
}

void GenericAppDelegate::automaticZone(const location::Placemark& placemark) {
    auto& app = AppSingleton::shared();
    // A placemark without a country code counts as the US.
    const std::string country = placemark.isoCountryCode.value_or("US");
    // The automatic zone is set at most once, guarded by State.autoApnsLocation. It also needs
    // remote-notification registration and a device token, an unset zone 2, a locality, a stored
    // fix, alerts not disabled, and zone 1 not already this country's region key.
    if (!ui::Application::shared().isRegisteredForRemoteNotifications() ||
        !defaults->contains("State.deviceToken") || defaults->contains("Settings.apns2.zoneName") ||
        !placemark.locality || !app.gpsLocation() || defaults->boolean("State.autoApnsLocation") ||
        defaults->boolean("Settings.apns.disabled") || app.zone1Name() == "|" + country) {
        return;
    }
    // The flag is set before the zone is saved, so this never runs again for later placemarks.
    defaults->set("State.autoApnsLocation", true);
    std::string area = placemark.administrativeArea.value_or("");
    std::transform(area.begin(), area.end(), area.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // A US placemark outside Alaska and Hawaii gives "|L48", and any other gives "|" plus its
    // country code. For example, "Texas" gives "|L48", "Hawaii" gives "|US" and a French placemark
    // gives "|FR".
    const std::string place =
        country == "US" && area != "alaska" && area != "hawaii" ? "|L48" : "|" + country;
    if (defaults->contains("State.deviceToken")) {
        saveAutomaticZone(place);
    } else {
        requestNotificationAuthorization(kNotificationOptionsAll);
    }
}

void GenericAppDelegate::showAppStorePage() {
    // The store sheet over the application, with its activity indicator and its fallback to
    // the store address, is the one the update prompt shows.
    AppSingleton::shared().showAppStoreProduct(AppSingleton::appStoreIdentifier());
}

}  // namespace riri
