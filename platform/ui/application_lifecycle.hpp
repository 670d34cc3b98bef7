#pragma once

#include <memory>
#include <string>

#include "platform/ui/application_delegate.hpp"

namespace platform::ui {

/// Takes the application through its states as the system would: each step sets the
/// application's state, calls the delegate and posts the matching notification of
/// core/app_notifications.hpp on the default centre (so caches save themselves on
/// background and termination). Steps that do not apply in the current state do nothing.
/// Call on the main queue.
class ApplicationLifecycle {
  public:
    explicit ApplicationLifecycle(std::shared_ptr<ApplicationDelegate> delegate);

    const std::shared_ptr<ApplicationDelegate>& delegate() const { return delegate_; }

    /// Launch: didFinishLaunching (its result is returned), then becoming active.
    bool launch(const LaunchOptions& options = {});
    void becomeActive();
    void resignActive();
    /// Resigns active first when needed.
    void enterBackground();
    /// Back to the front and active.
    void enterForeground();
    /// The person brings the application in front from outside it (a notification's tap):
    /// from the background it enters the foreground; in front, it resigns and becomes active
    /// again, as after the notification centre covered it. Either way the screens see it
    /// become active and take up what was handed over just before.
    void bringToFront();
    /// A link the system hands over (a widget's, a notification's, another application's):
    /// the delegate hears it, then the application comes to the front and becomes active,
    /// which is when the screens take up what the link asked for.
    void openURL(const std::string& url);
    /// A quick action chosen while the application runs: the delegate performs it, then the
    /// application comes to the front and becomes active, as after a link. Answers what the
    /// delegate passed to its completion (false when it has not answered by then).
    bool performActionForShortcutItem(const ShortcutItem& item);
    /// The end of the process: to the background (as a closed window would), then
    /// termination. Later steps do nothing.
    void terminate();
    bool isTerminated() const { return terminated_; }

  private:
    std::shared_ptr<ApplicationDelegate> delegate_;
    bool launched_ = false;
    bool terminated_ = false;
};

}  // namespace platform::ui
