#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/core/property_list.hpp"

namespace platform::ui {

/// A home-screen quick action: its type text.
struct ShortcutItem {
    std::string type;
};

/// What the application was launched for.
struct LaunchOptions {
    /// The quick action the user launched from (the shortcut-item launch key).
    std::optional<ShortcutItem> shortcutItem;
    /// An entry under the shortcut-item key that is not a shortcut item.
    bool shortcutEntryOfOtherKind = false;
};

/// A browsing activity handed over by the system (universal links).
struct UserActivity {
    static constexpr const char* kBrowsingWeb = "NSUserActivityTypeBrowsingWeb";
    std::string activityType;
    std::optional<std::string> webpageURL;
};

/// The application's delegate: the platform calls it on the main queue as the application
/// goes through its life.
class ApplicationDelegate {
  public:
    virtual ~ApplicationDelegate() = default;
    virtual bool didFinishLaunching(const LaunchOptions& options) = 0;
    virtual void didBecomeActive() {}
    virtual void willResignActive() {}
    virtual void didEnterBackground() {}
    virtual void willEnterForeground() {}
    virtual void willTerminate() {}
    virtual bool openURL(const std::string& /*url*/) { return false; }
    virtual bool continueUserActivity(const UserActivity& /*activity*/) { return false; }
    virtual void performActionForShortcutItem(const ShortcutItem& /*item*/,
                                              std::function<void(bool)> completion) {
        if (completion) {
            completion(false);
        }
    }
};

}  // namespace platform::ui
