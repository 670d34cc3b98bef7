#pragma once

#include <memory>

#include "platform/ui/interface_orientation.hpp"
#include "platform/ui/view.hpp"

namespace platform::ui {

class NetworkActivityBar;
class ViewController;

/// What the status bar, the home indicator and the rounded corners cover of a device's screen
/// held that way up.
graphics::EdgeInsets deviceSafeArea(core::DeviceIdiom idiom, InterfaceOrientation orientation);

/// The root of a view tree on screen. It shows its root controller's view, and the views
/// of presented controllers above it; it holds the traits (idiom, size classes, style)
/// that views and controllers inside it see.
class Window : public View {
  public:
    /// A window of the main screen's size.
    Window();
    explicit Window(const graphics::Rect& frame);

    std::shared_ptr<ViewController> rootViewController() const { return root_; }
    /// Replaces the root: the old one disappears and the new one appears (when visible).
    void setRootViewController(std::shared_ptr<ViewController> controller);
    void makeKeyAndVisible();
    bool isKeyWindow() const { return key_; }
    bool isVisible() const { return visible_ && !isHidden(); }

    graphics::TraitCollection windowTraits() const { return traits_; }
    /// Sets new traits and tells every controller and view whose traits changed.
    void setWindowTraits(const graphics::TraitCollection& traits);
    void setUserInterfaceStyle(graphics::UserInterfaceStyle style);

    /// Which way up the interface stands.
    InterfaceOrientation interfaceOrientation() const { return orientation_; }
    /// Which way the device is held, as the orientation the interface takes when it follows.
    InterfaceOrientation deviceOrientation() const { return device_; }
    /// The device turned a quarter. The interface follows when the screen that decides (the
    /// root, or the last controller presented full screen, asked through its containers'
    /// screen on show) answers shouldAutorotate() and supports the device's new orientation;
    /// otherwise it stays as it stands and the device's orientation is kept for later.
    /// Whether the interface turned.
    bool turnDevice(DeviceTurn turn);
    /// A screen came on show: the interface turns to the device's orientation when the
    /// deciding screen takes it, and to one the screen supports when it stands in one the
    /// screen does not (portrait first). Whether the interface turned.
    bool settleOrientation();
    /// The window takes a new size (a desktop window resized), the orientation unchanged.
    void resize(graphics::Size size);

    /// The last controller of the root's presentation chain (the root when none).
    std::shared_ptr<ViewController> topPresentedViewController() const;
    /// What the user sees: the top presented controller, through containers' visible child.
    std::shared_ptr<ViewController> visibleViewController() const;

    /// Shows or hides the linear activity indicator of the status area, which the window
    /// keeps above everything it shows (Application::setNetworkActivityIndicatorVisible).
    void setNetworkActivityShown(bool shown);
    /// The indicator, once it was first shown.
    std::shared_ptr<NetworkActivityBar> networkActivityBar() const { return activityBar_; }

    void layoutSubviews() override;
    /// Adds what the status bar, the sensor housing and the home indicator cover, which
    /// screen checks keep texts and controls out of.
    void describe(ViewDescription& out) const override;

  private:
    /// Lays everything out for a new size and orientation, as the device does when it turns:
    /// controllers hear willRotateToInterfaceOrientation first (when the orientation
    /// changes), then the screen's bounds, the window, its safe area and size classes change,
    /// presented controllers take their place again, everything is laid out, and controllers
    /// whose view's safe area changed hear viewSafeAreaInsetsDidChange.
    void transition(graphics::Size size, InterfaceOrientation orientation);
    std::shared_ptr<ViewController> rotationDecider() const;
    void turnInterface(InterfaceOrientation orientation);

    std::shared_ptr<ViewController> root_;
    std::shared_ptr<NetworkActivityBar> activityBar_;
    graphics::TraitCollection traits_;
    bool key_ = false;
    bool visible_ = false;
    InterfaceOrientation orientation_ = InterfaceOrientation::portrait;
    InterfaceOrientation device_ = InterfaceOrientation::portrait;
    /// A turn lays out and may bring screens on show, which ask to settle again.
    bool settling_ = false;
};

}  // namespace platform::ui
