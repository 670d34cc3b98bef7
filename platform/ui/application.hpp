#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/platform_settings.hpp"

namespace platform::ui {

class Window;

enum class ApplicationState { active, inactive, background };

/// A URL the application asked the system to open.
struct OpenedURL {
    std::string url;
    bool accepted = false;
};

/// The application object: its window, icon badge, URL opening, device idiom and OS
/// version, state and the network activity flag. Opened URLs go to the desktop's opener
/// (DesktopOpener::shared()) and are recorded (and reported as side effects) for tests to
/// read.
class Application {
  public:
    static Application& shared();

    std::shared_ptr<Window> window() const;
    void setWindow(std::shared_ptr<Window> window);
    /// The window, made (of the main screen's size) on first use.
    std::shared_ptr<Window> keyWindow();

    long applicationIconBadgeNumber() const;
    void setApplicationIconBadgeNumber(long number);

    /// Whether the text is a URL (core::URL) of a scheme that can be opened (by default
    /// http, https, mailto and the store's itms-apps item addresses) and the desktop's
    /// opener can take anything now.
    bool canOpenURL(const std::string& url) const;
    /// Records the request and hands the URL (a store address as the store's web page,
    /// desktopAddress()) to the desktop's opener. The completion (if any) runs on a later
    /// main-queue turn with whether an application opened it; false at once for a URL that
    /// cannot be opened (canOpenURL()).
    void openURL(const std::string& url, const std::function<void(bool)>& completion = {});
    std::vector<OpenedURL> openedURLs() const;
    /// The schemes that canOpenURL() accepts (tests set what the device "has").
    void setOpenableSchemes(std::set<std::string> schemes);
    static std::string openSettingsURLString() { return "app-settings:"; }

    core::DeviceIdiom userInterfaceIdiom() const;
    std::string systemVersion() const;
    /// True when the OS version is at least major.minor.
    bool isSystemVersionAtLeast(int major, int minor = 0) const;

    ApplicationState applicationState() const;
    void setApplicationState(ApplicationState state);
    bool isNetworkActivityIndicatorVisible() const;
    void setNetworkActivityIndicatorVisible(bool visible);
    bool isStatusBarHidden() const;
    void setStatusBarHidden(bool hidden);
    void registerForRemoteNotifications();
    bool isRegisteredForRemoteNotifications() const;
    /// Asks for the store review prompt (recorded as a "requestReview" side effect).
    void requestReview();

    /// Back to a fresh state (tests): no window, the device's own screen, badge 0, active,
    /// nothing recorded.
    void reset();

  private:
    Application();
    /// What the desktop's opener is handed for the URL; none when it cannot be opened.
    std::optional<std::string> openerTarget(const std::string& url) const;

    mutable std::mutex mutex_;
    std::shared_ptr<Window> window_;
    long badge_ = 0;
    std::vector<OpenedURL> opened_;
    std::set<std::string> openable_;
    ApplicationState state_ = ApplicationState::active;
    bool networkActivity_ = false;
    bool statusBarHidden_ = false;
    bool registeredForRemote_ = false;
};

}  // namespace platform::ui
