#pragma once

#include <memory>
#include <optional>

#include "platform/core/notification_center.hpp"
#include "platform/ui/view_controller.hpp"

namespace riri {

/// The download bar in a list's navigation bar, following a store's start, progress and end
/// notices. Each call hops to the main queue before it touches the bar, and a screen that
/// has gone or has no navigation controller shows nothing. The bar takes the shared
/// download tint.
class DownloadProgress {
  public:
    /// The notice's fraction (a float or double object); any other object is ignored.
    static void update(std::weak_ptr<platform::ui::ViewController> screen,
                       const platform::core::Notification& notification);
    /// A download started: the bar at 0.
    static void show(std::weak_ptr<platform::ui::ViewController> screen);
    /// A download ended: the bar at 100 percent, then finished.
    static void hide(std::weak_ptr<platform::ui::ViewController> screen);

    /// The fraction a progress notice carries, if any.
    static std::optional<double> fraction(const platform::core::Notification& notification);
};

}  // namespace riri
