#pragma once

#include <memory>

#include "platform/notify/notification.hpp"
#include "platform/notify/notification_banner.hpp"

namespace platform::notify {

/// How the platform shows a notification that arrives while the application is in front,
/// with the presentation options its delegate chose: the alert as a banner at the top of the
/// window for a few seconds (a newer notification takes its place), the sound played from
/// the bundle's "sounds" folder (recorded where there is no sound device). A tap on the
/// banner takes it away and answers the notification with the default action, as a tap on
/// the notification itself would. Nothing is shown while the application is in the
/// background. Main queue only.
class InFrontPresentation {
  public:
    static constexpr double kBannerSeconds = 5;

    static void present(const Notification& notification, unsigned options);
    /// The banner on show, if any.
    static std::shared_ptr<NotificationBanner> bannerOnShow();
    /// Takes the banner away and stops the sound (tests).
    static void reset();
};

}  // namespace platform::notify
