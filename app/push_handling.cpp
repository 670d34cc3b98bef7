// Push notifications: what follows an authorization request, the device token, and what a
// notification shown or tapped leads to.

#include "app/app_singleton.hpp"
#include "app/generic_app_delegate.hpp"
#include "app/link_checks.hpp"
#include "app/pending_actions.hpp"
#include "app/scenes.hpp"
#include "model/constants.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/hex_text.hpp"
#include "platform/core/log.hpp"
#include "platform/core/string_table.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/split_view_controller.hpp"
#include "platform/ui/tab_bar_controller.hpp"

namespace riri {

namespace core = platform::core;
namespace notify = platform::notify;
namespace ui = platform::ui;

namespace {

// The wait passed to asyncAfter before the tablet's settings popover segue runs.
constexpr double kSettingsPopoverDelay = 2.0;

// Returns the value under key only when userInfo is an object and that value is text; a missing
// key, a number or a payload that is not an object gives none.
std::optional<std::string> textValue(const core::JsonValue& userInfo, const char* key) {
    auto value = userInfo.isObject() ? userInfo[key] : std::nullopt;
    return value && value->isText() ? value->asString() : std::nullopt;
}

}  // namespace

// Four categories with one action each: a "View" action for each of the two event categories and
// for web references, and an "App Store" action for update requests.
std::vector<notify::NotificationCategory> GenericAppDelegate::notificationCategories() {
    const std::string view = core::localized("View");
    return {
        {"newEventCategory", {{"newEvent_view", view, true}}},
        {"newEventRichCategory", {{"newEventRich_view", view, true}}},
        {"externalWebRefCategory", {{"externalWebRef_view", view, true}}},
        {"askToUpdateCategory", {{"askToUpdate_appstore", core::localized("App Store"), true}}},
    };
}

void GenericAppDelegate::notificationAuthorizationCompleted(
    bool granted, const std::optional<core::Error>& error) {
    // The disabled and failure flags are written only on the first refusal; once notifications are
    // recorded as disabled, nothing more is written.
    auto recordRefusal = [this] {
        if (!defaults->boolean("Settings.apns.disabled")) {
            defaults->set("Settings.apns.disabled", true);
            defaults->set("State.failureApnsWS", true);
        }
    };
    // Registration is moved to the main queue and holds the delegate weakly, so it is skipped when
    // the delegate is already gone.
    auto registerLater = [weak = weak_from_this()] {
        core::MainQueue::shared().async([weak] {
            if (auto self = weak.lock()) {
                self->registerForRemoteNotifications();
            }
        });
    };
    // A refusal or an error is recorded, and the app still registers for remote notifications.
    if (!granted || error) {
        recordRefusal();
        registerLater();
        return;
    }
    auto& center = notify::UserNotificationCenter::current();
    // Categories are set only when permission was granted, and before the settings are read.
    center.setNotificationCategories(notificationCategories());
    center.getNotificationSettings([weak = weak_from_this(), recordRefusal,
                                    registerLater](notify::NotificationSettings settings) {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        // A grant can still be followed by a status other than authorized when the settings are
        // read; that case is recorded as a refusal, and registration goes ahead either way.
        if (settings.authorizationStatus != notify::AuthorizationStatus::authorized) {
            recordRefusal();
        }
        registerLater();
    });
}

void GenericAppDelegate::registerForRemoteNotifications() {
    ui::Application::shared().registerForRemoteNotifications();
    // The token and failure callbacks hold the delegate weakly and pass on to deviceTokenReceived
    // and tokenRegistrationFailed.
    notify::UserNotificationCenter::current().registerForRemoteNotifications(
        [weak = weak_from_this()](std::vector<std::uint8_t> token) {
            if (auto self = weak.lock()) {
                self->deviceTokenReceived(token);
            }
        },
        [weak = weak_from_this()](core::Error error) {
            if (auto self = weak.lock()) {
                self->tokenRegistrationFailed(error);
            }
        });
}

void GenericAppDelegate::deviceTokenReceived(const std::vector<std::uint8_t>& token) {
    // The token bytes become lowercase hex, the form that is compared with the stored token.
    const std::string text = core::lowerHex(token);
    auto& app = AppSingleton::shared();
    const double lastRegistration = defaults->doubleValue("State.lsr");
    const double now = core::Clock::current().now().secondsSince1970;
    // The backend is skipped only when every check holds: no recorded failure; the same token,
    // udid, watch flag, time zone, language and app version as saved; and a last registration
    // within the interval. The interval is in days: with 7 the limit is 7 × 24 × 3600 = 604800
    // seconds, so a registration made 8 days earlier (691200 seconds) is renewed. Any stored
    // "State.tokenRegDidFail" value forces a new registration.
    const bool upToDate = !defaults->boolean("State.failureApnsWS") &&
                          defaults->string("State.deviceToken") == text &&
                          !defaults->contains("State.tokenRegDidFail") &&
                          defaults->string("State.udid") == app.udid &&
                          defaults->boolean("State.applewatch") == app.isWatchUser() &&
                          defaults->string("SavedOnServer.tz") == app.tz &&
                          defaults->string("SavedOnServer.lang") == app.lang &&
                          defaults->string("SavedOnServer.appVersion") == app.kVersion &&
                          now - lastRegistration <= tokenRegistrationInterval * 24 * 3600;
    if (!upToDate) {
        registerDeviceWithBackend(text);
    }
}

void GenericAppDelegate::tokenRegistrationFailed(const core::Error& error) {
    AppSingleton::shared().pushTokenFailed(error.localizedDescription);
    // A failure text equal to the stored one skips the backend call; a different text registers
    // the device without a token.
    if (defaults->string("State.tokenRegDidFail") == error.localizedDescription) {
        return;
    }
    registerDeviceWithBackend(std::nullopt);
}

void GenericAppDelegate::willPresentNotification(notify::UserNotificationCenter& /*center*/,
                                                 const notify::Notification& /*notification*/,
                                                 std::function<void(unsigned)> completion) {
    // The reload is posted later on the main queue, after the completion below has already run.
    core::MainQueue::shared().async([weak = weak_from_this()] {
        if (auto self = weak.lock()) {
            self->postNotification(FORCERELOAD_NOTIFICATION);
        }
    });
    if (completion) {
        // A notification that arrives while the app is in the foreground is still shown, with
        // sound and alert.
        completion(notify::presentation_option::sound | notify::presentation_option::alert);
    }
}

void GenericAppDelegate::didReceiveNotificationResponse(
    notify::UserNotificationCenter& /*center*/, const notify::NotificationResponse& response,
    std::function<void()> completion) {
    handleNotificationResponse(response.notification.request.content.userInfo,
                               response.notification.request.content.categoryIdentifier,
                               response.actionIdentifier);
    if (completion) {
        // The completion runs only after the response has been handled.
        completion();
    }
}

void GenericAppDelegate::openSettingsForNotification(
    notify::UserNotificationCenter& /*center*/,
    const std::optional<notify::Notification>& /*notification*/) {
    if (!isTablet()) {
        auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(
            window ? window->rootViewController() : nullptr);
        if (tabs && !tabs->viewControllers().empty()) {
            // On a phone the last tab is selected; nothing happens when the root is not a tab bar
            // controller or has no tabs.
            tabs->setSelectedIndex(tabs->viewControllers().size() - 1);
        }
        return;
    }
    // On a tablet, after the delay, the settings popover segue runs from the split's last
    // controller; the delayed work is kept in delayed_.
    delayed_.push_back(
        core::MainQueue::shared().asyncAfter(kSettingsPopoverDelay, [weak = weak_from_this()] {
            auto self = weak.lock();
            auto split = std::dynamic_pointer_cast<ui::SplitViewController>(
                self && self->window ? self->window->rootViewController() : nullptr);
            if (split && !split->viewControllers().empty()) {
                split->viewControllers().back()->performSegue(scenes::settingsPopoverSegue);
            }
        }));
}

void GenericAppDelegate::handleNotificationResponse(const core::JsonValue& userInfo,
                                                    const std::string& category,
                                                    const std::string& action) {
    // Every response, whatever its category, first records the launch time.
    AppSingleton::shared().setUserAppLaunchStored(core::Clock::current().now());
    if (category == "newEventCategory" || category == "newEventRichCategory") {
        // Only the two view actions or the default tap open an event; any other action ends here.
        if (action != "newEvent_view" && action != "newEventRich_view" &&
            action != notify::kDefaultActionIdentifier) {
            return;
        }
        auto id = textValue(userInfo, "e_id");
        // An invalid id is dropped but handling goes on, so the pending event becomes none and any
        // earlier one is replaced.
        if (id && !isAcceptableEventId(*id)) {
            core::logWarning("push", "dropping a notification's event id that is not an id");
            id.reset();
        }
        pendingAPNSEvent = id;
        PendingActions::shared().setPendingAPNSEvent(id);
        pendingAPNSEventAgency = textValue(userInfo, "agency");
        if (isTablet()) {
            // On a tablet the map filter is reset to 0 instead of switching tabs; on a phone the
            // first tab is selected.
            defaults->set("Settings.map.filter", std::int64_t{0});
        } else {
            selectTab(0);
        }
    } else if (category == "askToUpdateCategory") {
        showAppStorePage();
    } else if (category == "externalWebRefCategory") {
        auto url = textValue(userInfo, "url");
        // An address that is not http or https with a host is dropped, which leaves nothing
        // pending for the browser.
        if (url && !isWebAddress(*url)) {
            core::logWarning("push", "dropping a notification's address that is not http or https");
            url.reset();
        }
        pendingAPNSExternalUrlAction = url;
        PendingActions::shared().setPendingAPNSExternalUrlAction(url);
        if (!isTablet()) {
            selectTab(0);
        }
    }
}

void GenericAppDelegate::postNotification(const std::string& name) {
    // The delegate itself is passed as the notification's object.
    nc.post(name, std::shared_ptr<GenericAppDelegate>(shared_from_this()));
}

}  // namespace riri
