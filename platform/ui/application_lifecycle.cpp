/*
 * Drives the shared Application's state through launch, activation, background, foreground and
 * termination for one delegate, calling the delegate and posting each step's notification on the
 * default centre. Steps call one another (enterBackground resigns first, enterForeground and
 * launch end by becoming active), so guards on the current state keep repeated calls from
 * notifying twice. Once terminated_ is set, every step returns at once.
 */
#include "platform/ui/application_lifecycle.hpp"

#include <memory>

#include "platform/core/app_notifications.hpp"
#include "platform/core/notification_center.hpp"
#include "platform/ui/application.hpp"

namespace platform::ui {

namespace {

void post(const char* name) {
    core::NotificationCenter::defaultCenter().post(name);
}

ApplicationState state() {
    return Application::shared().applicationState();
}

void setState(ApplicationState value) {
    Application::shared().setApplicationState(value);
}

}  // namespace

ApplicationLifecycle::ApplicationLifecycle(std::shared_ptr<ApplicationDelegate> delegate)
    : delegate_(std::move(delegate)) {}

bool ApplicationLifecycle::launch(const LaunchOptions& options) {
    // A second launch, or one after termination, returns false without asking the delegate.
    if (launched_ || terminated_) {
        return false;
    }
    launched_ = true;
    // The delegate's didFinishLaunching sees the application inactive; it only turns active
    // afterwards.
    setState(ApplicationState::inactive);
    const bool result = delegate_->didFinishLaunching(options);
    becomeActive();
    return result;
}

void ApplicationLifecycle::becomeActive() {
    if (terminated_) {
        return;
    }
    setState(ApplicationState::active);
    delegate_->didBecomeActive();
    post(core::kApplicationDidBecomeActiveNotification);
}

void ApplicationLifecycle::resignActive() {
    if (terminated_ || state() != ApplicationState::active) {
        return;
    }
    // The delegate and observers hear of resigning while the state still reads active.
    delegate_->willResignActive();
    post(core::kApplicationWillResignActiveNotification);
    setState(ApplicationState::inactive);
}

void ApplicationLifecycle::enterBackground() {
    if (terminated_ || state() == ApplicationState::background) {
        return;
    }
    // From active this resigns first; from inactive resignActive does nothing and only background
    // follows.
    resignActive();
    setState(ApplicationState::background);
    delegate_->didEnterBackground();
    post(core::kApplicationDidEnterBackgroundNotification);
}

void ApplicationLifecycle::enterForeground() {
    if (terminated_ || state() != ApplicationState::background) {
        return;
    }
    delegate_->willEnterForeground();
    post(core::kApplicationWillEnterForegroundNotification);
    setState(ApplicationState::inactive);
    becomeActive();
}

void ApplicationLifecycle::bringToFront() {
    if (terminated_ || !launched_) {
        return;
    }
    if (state() == ApplicationState::background) {
        enterForeground();
        return;
    }
    // Resigning and becoming active again sends both notifications even though the state ends
    // where it began.
    resignActive();
    becomeActive();
}

void ApplicationLifecycle::openURL(const std::string& url) {
    if (terminated_) {
        return;
    }
    // The delegate's answer is not used; the application comes to the front either way.
    delegate_->openURL(url);
    if (state() == ApplicationState::background) {
        enterForeground();
    } else {
        becomeActive();
    }
}

bool ApplicationLifecycle::performActionForShortcutItem(const ShortcutItem& item) {
    if (terminated_) {
        return false;
    }
    // A delegate may keep the completion past this call; what it answers later is not heard.
    auto taken = std::make_shared<bool>(false);
    delegate_->performActionForShortcutItem(item, [taken](bool result) { *taken = result; });
    if (state() == ApplicationState::background) {
        enterForeground();
    } else {
        becomeActive();
    }
    return *taken;
}

void ApplicationLifecycle::terminate() {
    if (terminated_) {
        return;
    }
    // Runs before terminated_ is set, since enterBackground returns early once it is.
    enterBackground();
    terminated_ = true;
    delegate_->willTerminate();
    post(core::kApplicationWillTerminateNotification);
}

}  // namespace platform::ui
