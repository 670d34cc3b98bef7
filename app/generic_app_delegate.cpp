/*
 * Runs the application's launch: the delegate registers itself as the process-wide instance
 * through a weak pointer, configures hosted services, routes the authorization answers from the
 * primer, the application state and the system request into notificationAuthorizationCompleted,
 * counts runs, builds and styles the root controller, starts the watch session and settles
 * permissions. Callbacks capture weak pointers, so none keeps the delegate alive and each does
 * nothing once it is gone. launchSetup needs the delegate to be owned by a std::shared_ptr, since
 * weak_from_this is empty otherwise and shared() then returns null.
 */
#include "app/generic_app_delegate.hpp"

#include "app/app_singleton.hpp"
#include "app/hosted_services_setup.hpp"
#include "app/launch_appearance.hpp"
#include "app/main_storyboard.hpp"
#include "backend/network_activity.hpp"
#include "backend/url_cache_singleton.hpp"
#include "model/app_group.hpp"
#include "platform/components/permission.hpp"
#include "platform/components/system_permissions.hpp"
#include "platform/graphics/color.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/split_view_controller.hpp"
#include "platform/ui/tab_bar.hpp"
#include "platform/ui/tab_bar_controller.hpp"
#include "platform/watch/watch_session.hpp"

namespace riri {

namespace core = platform::core;
namespace ui = platform::ui;
namespace components = platform::components;
namespace graphics = platform::graphics;

namespace {

// Default lifetime handed to the URL cache by the constructor; kPrimerDelay is how long launch
// waits before presenting the primer.
constexpr double kUrlCacheTimeToLive = 604800.0;
constexpr double kPrimerDelay = 2.5;
// Compilation stops if the header's option masks stop matching these sets; the full set differs
// only by adding critical alerts.
static_assert(GenericAppDelegate::kNotificationOptions ==
              (components::notificationOptionBadge | components::notificationOptionSound |
               components::notificationOptionAlert |
               components::notificationOptionProvidesAppNotificationSettings));
static_assert(GenericAppDelegate::kNotificationOptionsAll ==
              (GenericAppDelegate::kNotificationOptions |
               components::notificationOptionCriticalAlert));

// Weak, so the registration never keeps the delegate alive: shared() gives null before launchSetup
// or setSharedForTesting runs, and after the delegate is destroyed.
std::weak_ptr<GenericAppDelegate>& current() {
    static std::weak_ptr<GenericAppDelegate> delegate;
    return delegate;
}

// May be null; the constructor and launchSetup check it before each use.
std::shared_ptr<core::UserDefaults> openAppGroup() {
    return core::UserDefaults::suite(appGroupSuiteName);
}

}  // namespace

std::shared_ptr<GenericAppDelegate> GenericAppDelegate::shared() {
    return current().lock();
}

void GenericAppDelegate::setSharedForTesting(const std::shared_ptr<GenericAppDelegate>& delegate) {
    current() = delegate;
}

GenericAppDelegate::GenericAppDelegate()
    : defaults(core::UserDefaults::standard()),
      nc(core::NotificationCenter::defaultCenter()),
      sharedDefaults(openAppGroup()),
      permPrimer(PermissionPrimer::create()),
      locationManager(std::make_shared<platform::location::LocationManager>()) {
    UrlCacheSingleton::singleton()->setDefaultTTL(kUrlCacheTimeToLive);
    if (sharedDefaults) {
        // Clears the group's stored refresh date each time a delegate is built.
        sharedDefaults->remove("State.date.refresh");
    }
    locationManager->setDesiredAccuracy(platform::location::LocationManager::kDesiredAccuracyBest);
}

GenericAppDelegate::~GenericAppDelegate() {
    // Cancelling here stops the GPS timeout and any not-yet-fired delayed call, such as the primer
    // presentation, from running after destruction.
    gpsTimeout_.cancel();
    for (auto& call : delayed_) {
        call.cancel();
    }
}

// Created on first request and reused afterwards, so the watch session is always handed the same
// object.
std::shared_ptr<WatchSessionDelegator> GenericAppDelegate::sessionDelegator() {
    if (!sessionDelegator_) {
        sessionDelegator_ = std::make_shared<WatchSessionDelegator>();
    }
    return sessionDelegator_;
}

bool GenericAppDelegate::isTablet() const {
    return ui::Application::shared().userInterfaceIdiom() == core::DeviceIdiom::tablet;
}

// Does nothing without a window, when the root is not a tab controller, or when index is past the
// last tab: with three tabs, index 3 is ignored.
void GenericAppDelegate::selectTab(std::size_t index) {
    auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(
        window ? window->rootViewController() : nullptr);
    if (tabs && index < tabs->viewControllers().size()) {
        tabs->setSelectedIndex(index);
    }
}

bool GenericAppDelegate::didFinishLaunching(const ui::LaunchOptions& /*options*/) {
    return launchSetup();
}

bool GenericAppDelegate::launchSetup() {
    // Registered first, so code run during the rest of launch can reach this delegate through
    // shared().
    current() = weak_from_this();
    configureHostedServices();

    auto& app = AppSingleton::shared();
    if (sharedDefaults) {
        sharedDefaults->set("State.Udid", app.udid);
    }

    setNetworkActivityIndicator([](bool visible) {
        ui::Application::shared().setNetworkActivityIndicatorVisible(visible);
    });
    PermissionPrimer::setNotificationAuthorizationCompletion(
        [weak = weak_from_this()](bool granted, std::optional<core::Error> error) {
            if (auto self = weak.lock()) {
                self->notificationAuthorizationCompleted(granted, error);
            }
        });
    app.setNotificationAuthorizationHandler([weak = weak_from_this()](bool granted) {
        if (auto self = weak.lock()) {
            self->notificationAuthorizationCompleted(granted, std::nullopt);
        }
    });
    platform::notify::UserNotificationCenter::current().setDelegate(weak_from_this());

    auto& keychain = app.customKeychainWrapperInstance;
    // A missing count reads as 1, so the first launch stores 2 and each later launch adds one.
    const auto runs = keychain.integer("totalRunCount").value_or(1);
    keychain.set("totalRunCount", runs + 1);

    ui::Application::shared().setStatusBarHidden(false);
    applyNavigationBarAppearance();

    window = ui::Application::shared().keyWindow();
    auto root = makeRootViewController();
    window->setRootViewController(root);
    // The split controller's delegate is its last child when that child implements the delegate
    // interface, otherwise null.
    if (auto split = std::dynamic_pointer_cast<ui::SplitViewController>(root)) {
        const auto& children = split->viewControllers();
        auto detail =
            children.empty()
                ? nullptr
                : std::dynamic_pointer_cast<ui::SplitViewControllerDelegate>(children.back());
        split->setDelegate(detail);
        split->setPreferredDisplayMode(ui::SplitDisplayMode::automatic);
    } else if (auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(root)) {
        applyTabBarAppearance(*tabs);
        window->setBackgroundColor(graphics::Color::black());
        tabs->tabBar()->setTintColor(graphics::Color::named("tabTint"));
        tabs->tabBar()->setBarTintColor(graphics::Color::named("whiteOrBlack"));
    }
    window->makeKeyAndVisible();
    window->layoutIfNeeded();

    if (platform::watch::WatchSession::isSupported()) {
        auto& session = platform::watch::WatchSession::defaultSession();
        session.setDelegate(sessionDelegator());
        session.activate();
    }

    auto& permissions = components::SystemPermissions::shared();
    const auto shown = defaults->integer("State.permPrimerShowCount");
    // The primer is offered only while the show count is below 1, a root exists and permPrimer
    // reports something undetermined; the count rises only then, so a launch that skips the primer
    // leaves the next launch in this branch.
    if (shown < 1) {
        if (window->rootViewController() && permPrimer->anyNotDetermined()) {
            defaults->set("State.permPrimerShowCount", shown + 1);
            const bool notificationsAuthorized =
                permissions.isAuthorized(components::Permission::notifications);
            // Kept so the destructor can cancel it; the block re-checks the window and root
            // controller because either may be gone when it fires.
            delayed_.push_back(
                core::MainQueue::shared().asyncAfter(kPrimerDelay, [weak = weak_from_this()] {
                    auto self = weak.lock();
                    if (!self || !self->window || !self->window->rootViewController()) {
                        return;
                    }
                    self->window->rootViewController()->present(self->permPrimer->controller(),
                                                                true);
                }));
            // With notifications not yet authorized, launchSetup returns here without requesting
            // notification authorization itself.
            if (!notificationsAuthorized) {
                return true;
            }
        }
        // Asks for critical alerts only when they are already authorized.
        requestNotificationAuthorization(
            permissions.isAuthorized(components::Permission::criticalAlerts)
                ? kNotificationOptionsAll
                : kNotificationOptions);
    } else {
        // Later launches ask for location only while its status is undetermined, then request the
        // full option set.
        if (permissions.status(components::Permission::location) ==
            components::PermissionStatus::notDetermined) {
            permissions.request(components::Permission::location, {});
        }
        requestNotificationAuthorization(kNotificationOptionsAll);
    }
    return true;
}

void GenericAppDelegate::requestNotificationAuthorization(unsigned options) {
    // Same completion path as the primer and application-state handlers, skipped once the delegate
    // is gone.
    platform::notify::UserNotificationCenter::current().requestAuthorization(
        options, [weak = weak_from_this()](bool granted, std::optional<core::Error> error) {
            if (auto self = weak.lock()) {
                self->notificationAuthorizationCompleted(granted, error);
            }
        });
}

}  // namespace riri
