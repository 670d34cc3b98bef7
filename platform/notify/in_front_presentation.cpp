/*
 * Shows one in-front notification at a time. The banner is added over the window and taken away
 * after kBannerSeconds, on a tap, or when a newer one comes. The sound is loaded from the bundle's
 * sounds resources. The banner, its timer and the playing sound live in one process-wide OnShow,
 * which takeBannerAway clears. The tap and the timer each hold only a weak banner and act only
 * while it is still the one on show.
 */
#include "platform/notify/in_front_presentation.hpp"

#include "platform/components/audio_player.hpp"
#include "platform/core/bundle.hpp"
#include "platform/core/log.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/notify/user_notification_center.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/gesture_recognizer.hpp"
#include "platform/ui/window.hpp"

namespace platform::notify {

namespace {

struct OnShow {
    std::shared_ptr<NotificationBanner> banner;
    core::DelayedCall timer;
    std::shared_ptr<components::AudioPlayer> sound;
};

OnShow& onShow() {
    static OnShow state;
    return state;
}

// The timer is cancelled first, so that a pending expiry cannot take away a banner shown later;
// with no banner on show only the timer is touched.
void takeBannerAway() {
    auto& state = onShow();
    state.timer.cancel();
    if (state.banner) {
        state.banner->removeFromSuperview();
        state.banner.reset();
    }
}

void showBanner(const Notification& notification) {
    auto window = ui::Application::shared().window();
    if (!window) {
        return;
    }
    // Any banner already on show goes, with its timer, before the new one is placed.
    takeBannerAway();
    auto banner = std::make_shared<NotificationBanner>(notification);
    banner->placeIn(window->bounds(), window->safeAreaInsets());
    std::weak_ptr<NotificationBanner> weak = banner;
    banner->addGestureRecognizer(std::make_shared<ui::GestureRecognizer>(
        ui::GestureKind::tap, [weak](ui::GestureRecognizer&) {
            auto tapped = weak.lock();
            // A tap on a banner that was replaced or has timed out is ignored.
            if (!tapped || onShow().banner != tapped) {
                return;
            }
            takeBannerAway();
            // Answered on a turn of its own, after the touch that tapped it has ended.
            core::MainQueue::shared().async([notification = tapped->notification()] {
                UserNotificationCenter::current().respond({notification, kDefaultActionIdentifier});
            });
        }));
    // Over everything the window shows, presented sheets included.
    window->addSubview(banner);
    auto& state = onShow();
    state.banner = banner;
    state.timer = core::MainQueue::shared().asyncAfter(InFrontPresentation::kBannerSeconds, [weak] {
        if (auto shown = weak.lock(); shown && onShow().banner == shown) {
            takeBannerAway();
        }
    });
}

void playSound(const std::string& name) {
    // An empty sound name leaves the notification silent.
    if (name.empty()) {
        return;
    }
    // The name comes with the push: only a plain file name of the bundle's sounds is played.
    const auto path = core::Bundle::main().pathForResource(name, "", "sounds");
    if (!path) {
        core::logInfo("notifications", "no sound \"", name, "\" here; the notification is silent");
        return;
    }
    std::optional<core::Error> error;
    auto player = components::AudioPlayer::create(*path, error);
    if (!player) {
        // Logged with the player's error text when there is one, else with the file's path.
        core::logWarning("notifications", error ? error->localizedDescription : *path);
        return;
    }
    // A new sound cuts one still playing off.
    onShow().sound = player;
    player->play();
}

}  // namespace

void InFrontPresentation::present(const Notification& notification, unsigned options) {
    // In the background the options are ignored entirely: no banner and no sound.
    if (ui::Application::shared().applicationState() == ui::ApplicationState::background) {
        return;
    }
    if ((options & presentation_option::alert) != 0) {
        showBanner(notification);
    }
    if ((options & presentation_option::sound) != 0) {
        playSound(notification.request.content.sound);
    }
}

std::shared_ptr<NotificationBanner> InFrontPresentation::bannerOnShow() {
    return onShow().banner;
}

void InFrontPresentation::reset() {
    takeBannerAway();
    if (auto& sound = onShow().sound) {
        sound->stop();
        sound.reset();
    }
}

}  // namespace platform::notify
