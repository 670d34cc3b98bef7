/*
 * Drives the progress bar in a list's navigation bar from download notices. Each public call
 * passes its change to onBar. On a later main-queue turn, onBar looks up the screen's navigation
 * controller, gets its bar, sets the download tint and then applies the change, so the tint is set
 * again before every update.
 */
#include "lists/download_progress.hpp"

#include "model/constants.hpp"
#include "platform/components/navigation_progress_bar.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/ui/navigation_controller.hpp"

namespace riri {

namespace ui = platform::ui;
using platform::components::NavigationProgressBar;

namespace {

platform::graphics::Color downloadTint() {
    return platform::graphics::Color(progressTintColor.red, progressTintColor.green,
                                     progressTintColor.blue, progressTintColor.alpha);
}

/// Runs `change` on the screen's bar on a later main-queue turn.
template <class Change>
void onBar(std::weak_ptr<ui::ViewController> screen, Change change) {
    // The screen is captured weakly, so a pending change never keeps a dismissed screen alive;
    // whether anything is drawn is decided when the block runs, not when it is queued.
    platform::core::MainQueue::shared().async([screen = std::move(screen), change] {
        auto shown = screen.lock();
        auto navigation = shown ? shown->navigationController() : nullptr;
        if (!navigation) {
            return;
        }
        auto bar = NavigationProgressBar::of(*navigation);
        bar->setPrimaryColor(downloadTint());
        change(*bar);
    });
}

}  // namespace

std::optional<double> DownloadProgress::fraction(const platform::core::Notification& notification) {
    // A float object is tried first and widened to double; otherwise a double is accepted. Any
    // other object gives no fraction, and update then queues nothing.
    if (const auto value = notification.objectAs<float>()) {
        return static_cast<double>(*value);
    }
    return notification.objectAs<double>();
}

void DownloadProgress::update(std::weak_ptr<ui::ViewController> screen,
                              const platform::core::Notification& notification) {
    const auto value = fraction(notification);
    if (!value) {
        return;
    }
    onBar(std::move(screen),
          [value = *value](NavigationProgressBar& bar) { bar.setProgress(value, true); });
}

void DownloadProgress::show(std::weak_ptr<ui::ViewController> screen) {
    onBar(std::move(screen), [](NavigationProgressBar& bar) { bar.setProgress(0, false); });
}

void DownloadProgress::hide(std::weak_ptr<ui::ViewController> screen) {
    onBar(std::move(screen), [](NavigationProgressBar& bar) {
        bar.setProgress(1, true);
        bar.finishProgress();
    });
}

}  // namespace riri
