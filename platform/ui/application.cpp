/*
 * Keeps the process-wide application state behind one mutex: the window, the badge, the openable
 * schemes, the lifecycle state, the status bar and network indicator flags, and a log of every URL
 * open attempt. openURL() resolves a URL to a target through openerTarget() and hands it to the
 * desktop opener. Badge, open, registration and review requests are also recorded as side effects.
 * reset() brings back the starting values.
 */
#include "platform/ui/application.hpp"

#include <cstdio>

#include "platform/core/log.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/url.hpp"
#include "platform/graphics/screen.hpp"
#include "platform/ui/desktop_address.hpp"
#include "platform/ui/desktop_opener.hpp"
#include "platform/ui/side_effects.hpp"
#include "platform/ui/window.hpp"

namespace platform::ui {
namespace {

// What the desktop's opener can take (desktopAddress()); calls, messages and the system's
// settings have no application here.
std::set<std::string> defaultSchemes() {
    // Also the starting openable set: setOpenableSchemes can widen or narrow openable_, but
    // isDesktopScheme always checks this fixed set.
    return {"http", "https", "mailto", "itms-apps"};
}

bool isDesktopScheme(const std::string& scheme) {
    return defaultSchemes().contains(scheme);
}

}  // namespace

Application::Application() : openable_(defaultSchemes()) {}

Application& Application::shared() {
    // A function-local static, so it is created once on first use, and C++ makes that
    // initialisation thread-safe.
    static Application application;
    return application;
}

std::shared_ptr<Window> Application::window() const {
    std::lock_guard lock(mutex_);
    return window_;
}

void Application::setWindow(std::shared_ptr<Window> window) {
    bool active = false;
    {
        std::lock_guard lock(mutex_);
        window_ = window;
        // Only a visible indicator is pushed to the new window, and outside the lock; a hidden
        // indicator leaves the window as it is.
        active = networkActivity_;
    }
    if (window && active) {
        window->setNetworkActivityShown(true);
    }
}

std::shared_ptr<Window> Application::keyWindow() {
    std::lock_guard lock(mutex_);
    if (!window_) {
        // Creates a bare window on first demand, so this never returns null.
        window_ = std::make_shared<Window>();
    }
    return window_;
}

long Application::applicationIconBadgeNumber() const {
    std::lock_guard lock(mutex_);
    return badge_;
}

void Application::setApplicationIconBadgeNumber(long number) {
    {
        std::lock_guard lock(mutex_);
        badge_ = number;
    }
    // The badge is recorded as a side effect on every set, even when the number is unchanged.
    SideEffects::shared().record("badge", std::to_string(number));
}

std::optional<std::string> Application::openerTarget(const std::string& url) const {
    const auto parsed = core::URL::fromString(url);
    // Unparsable URLs, and schemes not openable right now, have no target.
    if (!parsed) {
        return std::nullopt;
    }
    {
        std::lock_guard lock(mutex_);
        if (!openable_.contains(parsed->scheme())) {
            return std::nullopt;
        }
    }
    // A scheme made openable beyond the desktop's own stands for an application the device
    // has; its address goes as it is.
    return isDesktopScheme(parsed->scheme()) ? desktopAddress(*parsed)
                                             : std::optional(parsed->absoluteString());
}

bool Application::canOpenURL(const std::string& url) const {
    return openerTarget(url).has_value() && DesktopOpener::shared().canOpen();
}

void Application::openURL(const std::string& url, const std::function<void(bool)>& completion) {
    const auto target = openerTarget(url);
    // Both a target and a desktop that can open are needed, as in canOpenURL().
    const bool accepted = target && DesktopOpener::shared().canOpen();
    {
        std::lock_guard lock(mutex_);
        // Every attempt is logged, rejected ones too, before the opener is asked.
        opened_.push_back({url, accepted});
    }
    SideEffects::shared().record("openURL", url, {{"accepted", accepted ? "true" : "false"}});
    if (!accepted) {
        core::logWarning("ui", "no application here opens ", url);
        if (completion) {
            // The rejection reaches the completion later on the main queue, never from within this
            // call.
            core::MainQueue::shared().async([completion] { completion(false); });
        }
        return;
    }
    DesktopOpener::shared().open(*target, [url, completion](bool opened) {
        if (!opened) {
            core::logWarning("ui", "the desktop did not open ", url);
        }
        if (completion) {
            completion(opened);
        }
    });
}

std::vector<OpenedURL> Application::openedURLs() const {
    std::lock_guard lock(mutex_);
    return opened_;
}

// Replaces the set rather than merging into it; reset() brings back the defaults.
void Application::setOpenableSchemes(std::set<std::string> schemes) {
    std::lock_guard lock(mutex_);
    openable_ = std::move(schemes);
}

core::DeviceIdiom Application::userInterfaceIdiom() const {
    return core::PlatformSettings::currentIdiom();
}

std::string Application::systemVersion() const {
    return core::PlatformSettings::current().osVersion;
}

bool Application::isSystemVersionAtLeast(int major, int minor) const {
    int have[2] = {0, 0};
    // Fields that fail to parse stay 0, so "16.4" is at least (16, 2) but not (17, 0), and "17"
    // reads as 17.0.
    std::sscanf(systemVersion().c_str(), "%d.%d", &have[0], &have[1]);
    return have[0] > major || (have[0] == major && have[1] >= minor);
}

ApplicationState Application::applicationState() const {
    std::lock_guard lock(mutex_);
    return state_;
}

void Application::setApplicationState(ApplicationState state) {
    std::lock_guard lock(mutex_);
    state_ = state;
}

bool Application::isNetworkActivityIndicatorVisible() const {
    std::lock_guard lock(mutex_);
    return networkActivity_;
}

void Application::setNetworkActivityIndicatorVisible(bool visible) {
    std::shared_ptr<Window> shown;
    {
        std::lock_guard lock(mutex_);
        networkActivity_ = visible;
        shown = window_;
    }
    // The window draws the indicator; outside the lock, as views take their own.
    if (shown) {
        // Both shown and hidden states are forwarded here, unlike in setWindow.
        shown->setNetworkActivityShown(visible);
    }
}

bool Application::isStatusBarHidden() const {
    std::lock_guard lock(mutex_);
    return statusBarHidden_;
}

void Application::setStatusBarHidden(bool hidden) {
    std::lock_guard lock(mutex_);
    statusBarHidden_ = hidden;
}

void Application::registerForRemoteNotifications() {
    {
        std::lock_guard lock(mutex_);
        registeredForRemote_ = true;
    }
    SideEffects::shared().record("registerForRemoteNotifications", "");
}

bool Application::isRegisteredForRemoteNotifications() const {
    std::lock_guard lock(mutex_);
    return registeredForRemote_;
}

void Application::requestReview() {
    SideEffects::shared().record("requestReview", "");
}

void Application::reset() {
    std::lock_guard lock(mutex_);
    window_.reset();
    badge_ = 0;
    opened_.clear();
    openable_ = defaultSchemes();
    state_ = ApplicationState::active;
    networkActivity_ = false;
    statusBarHidden_ = false;
    registeredForRemote_ = false;
    // A window turned or resized left the screen at its size.
    graphics::Screen::overrideMain(std::nullopt);
}

}  // namespace platform::ui
