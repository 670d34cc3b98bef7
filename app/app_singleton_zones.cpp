/*
 * Sends each change of an alert zone, the tone, the critical volume or the push switch to the
 * backend, and writes the local key only after a successful reply. Zone changes go through
 * queueZoneFilter into zoneRequests_, which hands each request its current zone number.
 * sendZoneFilter writes an unanswered mark and calls quakews. On the reply, the matching ...Saved
 * method stores the keys before the mark is dropped and the next request starts. Most saves first
 * need a stored device token, and hasDeviceTokenOrAsk otherwise explains why and asks for
 * permission. Replies set or clear State.failureApnsWS and post SETTINGSREFRESH_NOTIFICATION.
 */
#include <vector>

#include "app/app_singleton.hpp"
#include "app/setting_values.hpp"
#include "app/zone_keys.hpp"
#include "model/constants.hpp"
#include "platform/components/permission.hpp"
#include "platform/components/system_permissions.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/string_table.hpp"
#include "platform/notify/user_notification_center.hpp"

// Alert zones and push settings, kept in step with the backend's copy: the backend first,
// the local key after it accepted.
namespace riri {

namespace components = platform::components;
using platform::location::Coordinate;

namespace {

// The tone taken as current when none is stored, so choosing it first sends nothing.
constexpr const char* kDefaultAlertTone = "w-e_style";
/// HTTP status of a zone change refused because the device's pushes are off.
constexpr int kForbidden = 403;

// True only for a web error of the status kind with exactly this HTTP code; a missing error gives
// false.
bool failedWithStatus(const std::optional<ServiceError>& error, int status) {
    const auto web = errorAs<WebServiceError>(error);
    return web && web->kind == WebServiceError::Kind::status && web->code == status;
}

}  // namespace

// Replaced under mutex_, because requestAuthorization reads the handler from inside the permission
// answer.
void AppSingleton::setNotificationAuthorizationHandler(AuthorizationHandler handler) {
    std::lock_guard lock(mutex_);
    authorizationHandler_ = std::move(handler);
}

void AppSingleton::requestAuthorization() {
    // Critical alerts and the in-app notification settings entry are requested together with
    // badge, sound and alert.
    const unsigned options =
        components::notificationOptionBadge | components::notificationOptionSound |
        components::notificationOptionAlert | components::notificationOptionCriticalAlert |
        components::notificationOptionProvidesAppNotificationSettings;
    components::SystemPermissions::shared().requestNotificationAuthorization(
        options, [self = shared_from_this()](bool granted, std::optional<platform::core::Error>) {
            // The handler is copied under the lock and called after the lock is released, so it
            // runs without holding mutex_.
            AuthorizationHandler handler;
            {
                std::lock_guard lock(self->mutex_);
                handler = self->authorizationHandler_;
            }
            // The error is ignored; the handler learns only whether permission was granted.
            if (handler) {
                handler(granted);
            }
        });
}

// Marks the backend's copy as stale and shows the error when it has a text.
void AppSingleton::pushSettingFailed(const ServiceError& error) {
    defaults->set("State.failureApnsWS", true);
    handleBackendError(error);
}

// write runs only on success, while the refresh is posted either way.
void AppSingleton::settingSaved(const std::optional<ServiceError>& error,
                                const std::function<void()>& write) {
    if (error) {
        pushSettingFailed(*error);
    } else {
        write();
        defaults->set("State.failureApnsWS", false);
    }
    nc.post(SETTINGSREFRESH_NOTIFICATION);
}

// ---------------------------------------------------------------------------------------------
// Zone keys

namespace {

/// The zone as stored, without writing anything: the name may be absent.
AlertZoneSettings zoneAsStored(const AppSingleton& state, std::int64_t zone) {
    const auto& settings = *state.defaults;
    AlertZoneSettings stored;
    stored.place = textSetting(settings, zoneKey(zone, ZoneField::zoneName));
    // An absent coordinate reads as (0, 0), an absent radius as 0 and an absent flag as false, so
    // only the place can be empty in the result.
    stored.coordinate =
        Coordinate{numberSetting(settings, zoneKey(zone, ZoneField::zoneLat)).value_or(0.0),
                   numberSetting(settings, zoneKey(zone, ZoneField::zoneLon)).value_or(0.0)};
    stored.radius = wholeNumberSetting(settings, zoneKey(zone, ZoneField::zoneRadius)).value_or(0);
    stored.magnitude = state.zoneMinMagnitude(zone);
    stored.isCritical = flagSetting(settings, zoneKey(zone, ZoneField::isCritical));
    return stored;
}

}  // namespace

AlertZoneSettings AppSingleton::storedZone(std::int64_t zone) {
    AlertZoneSettings stored = zoneAsStored(*this, zone);
    // Zone 1's name comes from zone1Name instead of the zone key.
    if (zone == 1) {
        stored.place = zone1Name();
    }
    return stored;
}

// A nullopt name removes the key, which is what marks a zone as empty.
void AppSingleton::setZoneName(std::int64_t zone, const std::optional<std::string>& name) {
    if (name) {
        defaults->set(zoneKey(zone, ZoneField::zoneName), *name);
    } else {
        defaults->remove(zoneKey(zone, ZoneField::zoneName));
    }
}

void AppSingleton::setZoneCoordinate(std::int64_t zone,
                                     const std::optional<Coordinate>& coordinate) {
    // Latitude and longitude are written or removed together.
    if (coordinate) {
        defaults->set(zoneKey(zone, ZoneField::zoneLat), coordinate->latitude);
        defaults->set(zoneKey(zone, ZoneField::zoneLon), coordinate->longitude);
    } else {
        defaults->remove(zoneKey(zone, ZoneField::zoneLat));
        defaults->remove(zoneKey(zone, ZoneField::zoneLon));
    }
}

void AppSingleton::setZoneRadius(std::int64_t zone, std::int64_t radius) {
    defaults->set(zoneKey(zone, ZoneField::zoneRadius), radius);
}

void AppSingleton::setZoneMinMagnitude(std::int64_t zone, float magnitude) {
    defaults->set(zoneKey(zone, ZoneField::magnMin), static_cast<double>(magnitude));
}

void AppSingleton::setZoneCritical(std::int64_t zone, bool isCritical) {
    defaults->set(zoneKey(zone, ZoneField::isCritical), isCritical);
}

// Removes every field key of one zone, leaving it empty.
void AppSingleton::removeZoneKeys(std::int64_t zone) {
    for (auto field : {ZoneField::zoneName, ZoneField::zoneLat, ZoneField::zoneLon,
                       ZoneField::zoneRadius, ZoneField::magnMin, ZoneField::isCritical}) {
        defaults->remove(zoneKey(zone, field));
    }
}

// Writes all five fields. An absent magnitude takes the zone 1 or other-zone default, an absent
// radius becomes 0 and an absent flag false.
void AppSingleton::storeZone(std::int64_t zone, const AlertZoneSettings& settings) {
    setZoneName(zone, settings.place);
    setZoneCoordinate(zone, settings.coordinate);
    setZoneMinMagnitude(zone, settings.magnitude.value_or(zone == 1 ? kZone1DefaultMagnitude
                                                                    : kOtherZoneDefaultMagnitude));
    setZoneRadius(zone, settings.radius.value_or(0));
    setZoneCritical(zone, settings.isCritical.value_or(false));
}

// Removes a zone by moving each zone above it down one number, then emptying the last. With zones
// 2 and 3 named, clearZone(2) copies 3 into 2, then empties 3 because 4 has no name, and so on up
// to kLastZone.
void AppSingleton::clearZone(std::int64_t zone) {
    for (std::int64_t lower = zone; lower < kLastZone; ++lower) {
        const std::int64_t upper = lower + 1;
        // An unnamed upper zone empties the lower one; none of its keys are carried down.
        if (auto name = textSetting(*defaults, zoneKey(upper, ZoneField::zoneName))) {
            const AlertZoneSettings moved = zoneAsStored(*this, upper);
            setZoneName(lower, name);
            setZoneCoordinate(lower, moved.coordinate);
            // zoneAsStored always fills magnitude, radius and the flag, so these dereferences have
            // values.
            setZoneMinMagnitude(lower, *moved.magnitude);
            setZoneRadius(lower, *moved.radius);
            setZoneCritical(lower, *moved.isCritical);
        } else {
            removeZoneKeys(lower);
        }
    }
    // The top zone has nothing above it to copy from.
    removeZoneKeys(kLastZone);
}

// ---------------------------------------------------------------------------------------------
// Zone changes

void AppSingleton::saveZonePlace(std::int64_t zone, const std::optional<std::string>& name,
                                 const std::optional<Coordinate>& coordinate,
                                 std::function<void(bool)> completion) {
    // Without a token nothing is queued, and completion, if given, gets false.
    if (!hasDeviceTokenOrAsk()) {
        if (completion) {
            completion(false);
        }
        return;
    }
    // The closures receive the zone number current when the request is sent and when its reply
    // arrives, which zoneRequests_ may have changed since.
    queueZoneFilter(
        zone, ZoneChange::place,
        [self = shared_from_this(), name, coordinate](std::int64_t current) {
            // The place and centre come from the caller; zone 1's stored name is not read.
            AlertZoneSettings sent = zoneAsStored(*self, current);
            sent.place = name;
            sent.coordinate = coordinate;
            return sent;
        },
        [self = shared_from_this(), name, coordinate, completion](std::int64_t current,
                                                                  auto error) {
            self->zonePlaceSaved(current, name, coordinate, error, completion);
        });
}

// Returns true when a device token is stored. Otherwise it makes the system's present
// push-registration failure the remembered one and shows that reason or a generic notice. It then
// asks for notification permission again and returns false.
bool AppSingleton::hasDeviceTokenOrAsk() {
    if (textSetting(*defaults, "State.deviceToken")) {
        return true;
    }
    // Nothing is sent, and here no system dialog answers either: unsaid, the person's choice
    // would silently do nothing. The channel is asked again, as the registration that follows
    // will: a failure told before may have been mended since.
    const auto failure =
        platform::notify::UserNotificationCenter::current().remoteNotificationsFailure();
    const auto reason = failure ? std::optional(failure->localizedDescription) : std::nullopt;
    {
        // The registration's answer tells only what changes from here.
        std::lock_guard lock(mutex_);
        pushTokenFailure_ = reason;
    }
    showErrorToastOnMain(reason ? pushTokenFailureText(*reason)
                                : platform::core::localized("notRegisteredForAlerts"));
    // The answer goes to the handler set with setNotificationAuthorizationHandler.
    requestAuthorization();
    return false;
}

void AppSingleton::sendZoneFilter(std::int64_t zone, const AlertZoneSettings& sent,
                                  std::function<void(std::optional<ServiceError>)> reply,
                                  std::function<void()> finished) {
    // The keys change only when the reply comes; should the application end before it, or
    // the disk refuse the keys, the backend would hold a value the keys never got. Zone
    // requests go one at a time, so one mark tells the next launch what to store.
    auto chosen = zoneEditRecord(zone, sent);
    // If the mark cannot be written, nothing is sent: reply gets editNotStoredError, and finished
    // lets the next queued request go.
    if (!markEditSent(kZoneEditUnanswered, chosen)) {
        reply(editNotStoredError());
        finished();
        return;
    }
    quakews->setFilter(zone, sent.magnitude, sent.isCritical, sent.place, sent.coordinate,
                       sent.radius,
                       [self = shared_from_this(), chosen = std::move(chosen),
                        reply = std::move(reply), finished = std::move(finished)](
                           std::optional<BackendResponse>, std::optional<ServiceError> error) {
                           // Taken before error is moved into reply.
                           const bool accepted = !error;
                           // reply writes the keys before the mark is dropped, and finished runs
                           // last so the next request reads those keys.
                           reply(std::move(error));
                           self->markEditAnswered(kZoneEditUnanswered, chosen, accepted);
                           finished();
                       });
}

// settings builds the sent value from the zone number at send time. done, passed on as finished,
// is called once the reply is handled. superseded runs when a newer value takes this request's
// place.
void AppSingleton::queueZoneFilter(std::int64_t zone, ZoneChange change,
                                   std::function<AlertZoneSettings(std::int64_t)> settings,
                                   ZoneReply reply, std::function<void()> superseded) {
    // The zone is read when the request leaves, after the replies before it were written.
    zoneRequests_.submit(
        zone, change,
        [self = shared_from_this(), settings = std::move(settings), reply = std::move(reply)](
            std::int64_t current, std::function<void()> done) {
            self->sendZoneFilter(
                current, settings(current),
                [current, reply](auto error) { reply(current, std::move(error)); },
                std::move(done));
        },
        std::move(superseded));
}

// Sends the zone as stored at send time with only edit's field changed, so changes queued earlier
// are included once their replies are written.
void AppSingleton::queueStoredZoneChange(std::int64_t zone, ZoneChange change,
                                         std::function<void(AlertZoneSettings&)> edit,
                                         ZoneReply reply, std::function<void()> superseded) {
    queueZoneFilter(
        zone, change,
        [self = shared_from_this(), edit = std::move(edit)](std::int64_t current) {
            AlertZoneSettings sent = self->storedZone(current);
            edit(sent);
            return sent;
        },
        std::move(reply), std::move(superseded));
}

void AppSingleton::saveZoneMinMagnitude(std::int64_t zone, float magnitude,
                                        std::function<void(bool)> completion) {
    if (!hasDeviceTokenOrAsk()) {
        if (completion) {
            completion(false);
        }
        return;
    }
    queueStoredZoneChange(
        zone, ZoneChange::magnitude, [magnitude](auto& sent) { sent.magnitude = magnitude; },
        [self = shared_from_this(), magnitude, completion](std::int64_t current, auto error) {
            self->zoneMagnitudeSaved(current, magnitude, error, completion);
        },
        // A newer value went in its place: this one never reached the backend.
        [completion] {
            if (completion) {
                completion(false);
            }
        });
}

// Without a token nothing is sent, and the caller gets no result.
void AppSingleton::saveZoneCritical(std::int64_t zone, bool isCritical) {
    if (hasDeviceTokenOrAsk()) {
        queueStoredZoneChange(
            zone, ZoneChange::critical, [isCritical](auto& sent) { sent.isCritical = isCritical; },
            [self = shared_from_this(), isCritical](std::int64_t current, auto error) {
                self->zoneCriticalSaved(current, isCritical, error);
            });
    }
}

void AppSingleton::saveZoneRadius(std::int64_t zone, std::int64_t radius) {
    if (hasDeviceTokenOrAsk()) {
        queueStoredZoneChange(
            zone, ZoneChange::radius, [radius](auto& sent) { sent.radius = radius; },
            [self = shared_from_this(), radius](std::int64_t current, auto error) {
                self->zoneRadiusSaved(current, radius, error);
            });
    }
}

// Sends the given settings as they are, with no device-token check; on success storeZone writes
// all of them.
void AppSingleton::saveZoneUpdate(std::int64_t zone, const AlertZoneSettings& settings) {
    queueZoneFilter(
        zone, ZoneChange::wholeZone, [settings](std::int64_t) { return settings; },
        [self = shared_from_this(), settings](std::int64_t current, auto error) {
            self->zoneUpdateSaved(current, settings, error);
        });
}

// ---------------------------------------------------------------------------------------------
// Replies of the zone changes

void AppSingleton::zonePlaceSaved(std::int64_t zone, const std::optional<std::string>& name,
                                  const std::optional<Coordinate>& coordinate,
                                  const std::optional<ServiceError>& error,
                                  const std::function<void(bool)>& completion) {
    // A failure leaves every key as it was.
    if (error) {
        pushSettingFailed(*error);
    } else if (name) {
        // For a named place the name and coordinate are stored, and a nullopt coordinate removes
        // the stored one.
        setZoneName(zone, name);
        setZoneCoordinate(zone, coordinate);
        defaults->set("State.failureApnsWS", false);
    } else {
        // The backend emptied this zone only; the zones above it move down here, so their
        // new numbers go to the backend too, or it would keep alerting on the removed area
        // and apply later edits to the wrong zone.
        std::vector<AlertZoneSettings> before;
        // The zones from this one upward are read before clearZone, so each can be compared with
        // what the backend last held.
        for (std::int64_t other = zone; other <= kLastZone; ++other) {
            before.push_back(zoneAsStored(*this, other));
        }
        before.front() = AlertZoneSettings{};  // as the backend now has it
        clearZone(zone);
        // zoneRequests_ is told that the zones above moved down before any new request is queued.
        zoneRequests_.zonesMovedDown(zone);
        defaults->set("State.failureApnsWS", false);
        for (std::int64_t other = zone; other <= kLastZone; ++other) {
            const AlertZoneSettings now = zoneAsStored(*this, other);
            const AlertZoneSettings& backend = before[static_cast<std::size_t>(other - zone)];
            // A zone is skipped when its place is unchanged and it is either empty or equal in
            // every field. With zones 2 and 3 named A and B, removing 2 queues B for zone 2 and an
            // empty zone 3, so the backend drops B from 3.
            if (now.place == backend.place && (!now.place || now == backend)) {
                continue;
            }
            queueZoneFilter(
                other, ZoneChange::renumbered,
                [self = shared_from_this()](std::int64_t current) {
                    return zoneAsStored(*self, current);
                },
                [self = shared_from_this()](std::int64_t, auto failure) {
                    if (failure) {
                        self->pushSettingFailed(*failure);
                    }
                });
        }
    }
    // completion reports the result before the notifications are posted.
    if (completion) {
        completion(!error);
    }
    nc.post(SETTINGSREFRESH_NOTIFICATION);
    nc.post(APNSZONE_NOTIFICATION);
}

void AppSingleton::zoneMagnitudeSaved(std::int64_t zone, float magnitude,
                                      const std::optional<ServiceError>& error,
                                      const std::function<void(bool)>& completion) {
    if (error) {
        pushSettingFailed(*error);
        // On this status, enablePushNotifications is queued on the main queue after the error
        // toast.
        if (failedWithStatus(error, kForbidden)) {
            platform::core::MainQueue::shared().async(
                [self = shared_from_this()] { self->enablePushNotifications(); });
        }
    } else {
        setZoneMinMagnitude(zone, magnitude);
        defaults->set("State.failureApnsWS", false);
    }
    if (completion) {
        completion(!error);
    }
    nc.post(SETTINGSREFRESH_NOTIFICATION);
}

void AppSingleton::zoneCriticalSaved(std::int64_t zone, bool isCritical,
                                     const std::optional<ServiceError>& error) {
    // The lambda captures by reference, which is sound because settingSaved calls it before
    // returning.
    settingSaved(error, [&] { setZoneCritical(zone, isCritical); });
}

void AppSingleton::zoneRadiusSaved(std::int64_t zone, std::int64_t radius,
                                   const std::optional<ServiceError>& error) {
    settingSaved(error, [&] { setZoneRadius(zone, radius); });
}

void AppSingleton::zoneUpdateSaved(std::int64_t zone, const AlertZoneSettings& settings,
                                   const std::optional<ServiceError>& error) {
    if (error) {
        pushSettingFailed(*error);
    } else {
        storeZone(zone, settings);
        defaults->set("State.failureApnsWS", false);
    }
    nc.post(SETTINGSREFRESH_NOTIFICATION);
    nc.post(APNSZONE_NOTIFICATION);
}

// ---------------------------------------------------------------------------------------------
// Tone, volume and the push switch

void AppSingleton::saveAlertTone(const std::string& tone) {
    const std::string current =
        textSetting(*defaults, "State.apns.alertTone").value_or(kDefaultAlertTone);
    // An unchanged tone makes no request and posts nothing.
    if (tone == current) {
        return;
    }
    if (!hasDeviceTokenOrAsk()) {
        return;
    }
    // The mark is written before the request. If it cannot be written, the failure is reported as
    // a backend error would be and nothing is sent.
    if (!markEditSent(kToneEditUnanswered, tone)) {
        alertToneSaved(tone, editNotStoredError());
        return;
    }
    quakews->setAlertTone(tone,
                          [self = shared_from_this(), tone](std::optional<BackendResponse>,
                                                            std::optional<ServiceError> error) {
                              self->alertToneSaved(tone, error);
                              // The tone key is written before the mark is compared and removed.
                              self->markEditAnswered(kToneEditUnanswered, tone, !error);
                          });
}

void AppSingleton::alertToneSaved(const std::string& tone,
                                  const std::optional<ServiceError>& error) {
    if (error) {
        pushSettingFailed(*error);
    } else {
        defaults->set("State.apns.alertTone", tone);
        defaults->set("State.failureApnsWS", false);
    }
    nc.post(SETTINGSREFRESH_NOTIFICATION);
}

void AppSingleton::saveCriticalAlertVolume(float volume, std::function<void(bool)> completion) {
    if (!hasDeviceTokenOrAsk()) {
        if (completion) {
            completion(false);
        }
        return;
    }
    // Held as a double plist value, the same form used for the mark and for the comparison in
    // markEditAnswered.
    const platform::core::PlistValue chosen(static_cast<double>(volume));
    if (!markEditSent(kVolumeEditUnanswered, chosen)) {
        criticalVolumeSaved(volume, editNotStoredError(), completion);
        return;
    }
    quakews->setCriticalAlertVolume(
        volume, [self = shared_from_this(), volume, chosen, completion = std::move(completion)](
                    std::optional<BackendResponse>, std::optional<ServiceError> error) {
            self->criticalVolumeSaved(volume, error, completion);
            self->markEditAnswered(kVolumeEditUnanswered, chosen, !error);
        });
}

void AppSingleton::criticalVolumeSaved(float volume, const std::optional<ServiceError>& error,
                                       const std::function<void(bool)>& completion) {
    if (error) {
        pushSettingFailed(*error);
    } else {
        defaults->set("State.apns.criticalAlertVolume", static_cast<double>(volume));
        defaults->set("State.failureApnsWS", false);
    }
    if (completion) {
        completion(!error);
    }
    nc.post(SETTINGSREFRESH_NOTIFICATION);
}

// Without a token, only a refresh is posted.
void AppSingleton::disablePushNotifications() {
    if (!hasDeviceTokenOrAsk()) {
        nc.post(SETTINGSREFRESH_NOTIFICATION);
        return;
    }
    // Read after hasDeviceTokenOrAsk has confirmed that a token is stored.
    const auto token = textSetting(*defaults, "State.deviceToken");
    if (!markEditSent(kUnregisterUnanswered, true)) {
        unregisterCompleted(editNotStoredError());
        return;
    }
    quakews->unregister(token, [self = shared_from_this()](std::optional<BackendResponse>,
                                                           std::optional<ServiceError> error) {
        self->unregisterCompleted(error);
        self->markEditAnswered(kUnregisterUnanswered, true, !error);
    });
}

void AppSingleton::unregisterCompleted(const std::optional<ServiceError>& error) {
    if (error) {
        defaults->set("State.failureApnsWS", true);
        // The refresh carries true on failure and false on success.
        nc.post(SETTINGSREFRESH_NOTIFICATION, true);
        handleBackendError(*error);
        return;
    }
    // Settings.apns.disabled becomes true only after the backend accepted the unregistration.
    defaults->set("Settings.apns.disabled", true);
    nc.post(SETTINGSREFRESH_NOTIFICATION, false);
}

// Turns the switch back on locally, with no backend call here. State.failureApnsWS is set to true,
// and requestAuthorization passes the answer to the stored handler.
void AppSingleton::enablePushNotifications() {
    if (!hasDeviceTokenOrAsk()) {
        nc.post(SETTINGSREFRESH_NOTIFICATION);
        return;
    }
    defaults->set("Settings.apns.disabled", false);
    defaults->set("State.failureApnsWS", true);
    requestAuthorization();
}

}  // namespace riri
