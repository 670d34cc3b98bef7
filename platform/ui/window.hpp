#pragma once

#include <memory>

#include "platform/ui/view.hpp"

namespace platform::ui {

class ViewController;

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

    /// The last controller of the root's presentation chain (the root when none).
    std::shared_ptr<ViewController> topPresentedViewController() const;
    /// What the user sees: the top presented controller, through containers' visible child.
    std::shared_ptr<ViewController> visibleViewController() const;

    void layoutSubviews() override;

  private:
    std::shared_ptr<ViewController> root_;
    graphics::TraitCollection traits_;
    bool key_ = false;
    bool visible_ = false;
};

}  // namespace platform::ui
