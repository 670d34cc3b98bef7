/*
 * Keeps the companion watch in step with settings the app group shares. context builds a
 * dictionary of the device id and the shared defaults, sendContext hands it to the default watch
 * session, and the session callbacks send it again on activation and when the watch asks; a
 * deactivated session is activated again.
 */
#include "app/watch_session_delegator.hpp"

#include "app/app_singleton.hpp"
#include "model/app_group.hpp"
#include "platform/core/device_identity.hpp"
#include "platform/core/log.hpp"

namespace riri {

namespace core = platform::core;
namespace watch = platform::watch;

// The suite may be missing; sharedDefaults is then null and every context carries only the device
// id and, when forced, the force key.
WatchSessionDelegator::WatchSessionDelegator()
    : sharedDefaults(core::UserDefaults::suite(appGroupSuiteName)) {}

core::PlistDictionary WatchSessionDelegator::context(bool force) const {
    core::PlistDictionary context;
    context["State.Udid"] = AppSingleton::shared().udid;
    if (sharedDefaults) {
        if (auto value = sharedDefaults->object("State.gps.placemark")) {
            context["State.gps.placemark"] = *value;
        }
        if (auto value = sharedDefaults->string("State.gps.cc")) {
            context["State.gps.cc"] = *value;
        }
        if (auto value = sharedDefaults->dictionary("State.gps.lastKnown")) {
            context["State.gps.lastKnown"] = *value;
        }
        if (auto value = sharedDefaults->string("State.gps.countryName")) {
            context["State.gps.countryName"] = *value;
        }
        if (auto value = sharedDefaults->string("State.units")) {
            context["State.units"] = *value;
        }
    }
    if (force) {
        // A fresh UUID makes this context differ from any earlier one even when no setting has
        // changed.
        context["force_send"] = core::makeUUIDString();
    }
    return context;
}

void WatchSessionDelegator::sendContext(bool force) {
    auto error = watch::WatchSession::defaultSession().updateApplicationContext(context(force));
    // Only errors of the watch domain are logged; any other error, or none, passes silently.
    if (error && error->domain == watch::kWatchErrorDomain) {
        core::logInfo("watch", "AW: Error (WCError) updating application context from iOS app: ",
                      error->localizedDescription);
    }
}

void WatchSessionDelegator::activationDidComplete(watch::WatchSession& session,
                                                  watch::ActivationState state,
                                                  const std::optional<core::Error>& /*error*/) {
    if (state != watch::ActivationState::activated) {
        return;
    }
    sendContext(false);
    // The watch app's presence is recorded only for a paired watch; an unpaired one leaves the
    // earlier setting as it was.
    if (session.isPaired()) {
        AppSingleton::shared().setIsWatchUser(session.isWatchAppInstalled());
    }
}

void WatchSessionDelegator::sessionDidBecomeInactive(watch::WatchSession& /*session*/) {}

void WatchSessionDelegator::sessionDidDeactivate(watch::WatchSession& session) {
    // Calls activate as soon as the session deactivates, so a later activationDidComplete can send
    // the context again.
    session.activate();
}

void WatchSessionDelegator::didReceiveApplicationContext(watch::WatchSession& /*session*/,
                                                         const core::PlistDictionary& context) {
    auto found = context.find("needsContext");
    if (found == context.end()) {
        return;
    }
    // Only a boolean true under "needsContext" triggers a send; a missing key, a value of another
    // kind or false does nothing.
    if (const bool* needs = found->second.get<bool>(); needs != nullptr && *needs) {
        sendContext(true);
    }
}

}  // namespace riri
