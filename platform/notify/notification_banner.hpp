#pragma once

#include <memory>

#include "platform/notify/notification.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/view.hpp"

namespace platform::notify {

/// The rounded box that shows a notification over the window while the application is in
/// front: its title in bold above its body, as the notification centre shows one.
class NotificationBanner : public ui::View {
  public:
    explicit NotificationBanner(Notification notification);

    const Notification& notification() const { return notification_; }
    std::shared_ptr<ui::Label> titleLabel() const { return titleLabel_; }
    std::shared_ptr<ui::Label> bodyLabel() const { return bodyLabel_; }

    /// Sizes and places the box at the top of a window of `bounds`, clear of its safe area.
    void placeIn(const graphics::Rect& bounds, const graphics::EdgeInsets& safeArea);

  private:
    Notification notification_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> bodyLabel_;
};

}  // namespace platform::notify
