#include "platform/ui/application.hpp"

#include <cstdio>

#include "platform/core/url.hpp"
#include "platform/graphics/screen.hpp"
#include "platform/ui/side_effects.hpp"
#include "platform/ui/window.hpp"

namespace platform::ui {
namespace {

std::set<std::string> defaultSchemes() {
    return {"http", "https", "mailto", "tel", "sms", "itms-apps", "app-settings"};
}

}  // namespace

Application::Application() : openable_(defaultSchemes()) {}

Application& Application::shared() {
    static Application application;
    return application;
}

std::shared_ptr<Window> Application::window() const {
    std::lock_guard lock(mutex_);
    return window_;
}

void Application::setWindow(std::shared_ptr<Window> window) {
    std::lock_guard lock(mutex_);
    window_ = std::move(window);
}

std::shared_ptr<Window> Application::keyWindow() {
    std::lock_guard lock(mutex_);
    if (!window_) {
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
    SideEffects::shared().record("badge", std::to_string(number));
}

bool Application::canOpenURL(const std::string& url) const {
    const auto parsed = core::URL::fromString(url);
    std::lock_guard lock(mutex_);
    return parsed && openable_.contains(parsed->scheme());
}

void Application::openURL(const std::string& url, const std::function<void(bool)>& completion) {
    const bool accepted = canOpenURL(url);
    {
        std::lock_guard lock(mutex_);
        opened_.push_back({url, accepted});
    }
    SideEffects::shared().record("openURL", url, {{"accepted", accepted ? "true" : "false"}});
    if (completion) {
        completion(accepted);
    }
}

std::vector<OpenedURL> Application::openedURLs() const {
    std::lock_guard lock(mutex_);
    return opened_;
}

void Application::setOpenableSchemes(std::set<std::string> schemes) {
    std::lock_guard lock(mutex_);
    openable_ = std::move(schemes);
}

core::DeviceIdiom Application::userInterfaceIdiom() const {
    return core::PlatformSettings::current().idiom;
}

std::string Application::systemVersion() const {
    return core::PlatformSettings::current().osVersion;
}

bool Application::isSystemVersionAtLeast(int major, int minor) const {
    int have[2] = {0, 0};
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
    std::lock_guard lock(mutex_);
    networkActivity_ = visible;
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
