/*
 * Shares the shown event. It takes a screenshot without the user-location dot and builds a
 * half-size copy of it. It then opens the shared event share sheet with a fixed list of excluded
 * activities. When the sheet finishes, it shows a toast for the outcome, logs completed shares and
 * pauses the share button.
 */
#include "lists/detail/event_detail_controller.hpp"
#include "lists/detail/event_share_sheet.hpp"
#include "model/share_activities.hpp"
#include "platform/components/analytics.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/string_table.hpp"
#include "platform/graphics/image_context.hpp"
#include "platform/graphics/screen.hpp"
#include "platform/ui/activity_view_controller.hpp"
#include "platform/ui/application.hpp"
#include "platform/ui/renderer.hpp"
#include "platform/ui/window.hpp"

namespace riri {

namespace core = platform::core;
namespace graphics = platform::graphics;
namespace ui = platform::ui;

namespace {
// The status bar's height in points, cut from the top of the screenshot; kShareButtonPause is the
// number of seconds the share button stays disabled after a sheet closes.
constexpr double kStatusBarCut = 20;
constexpr double kShareButtonPause = 2.5;
}  // namespace

void EventDetailController::share(const std::any&) {
    shareEvent();
}

// Returns none when the application has no window or rendering fails.
std::optional<graphics::Image> EventDetailController::screenshot() const {
    const graphics::Screen screen = graphics::Screen::main();
    auto window = ui::Application::shared().window();
    if (!window) {
        return std::nullopt;
    }
    auto whole = ui::Renderer::render(*window, screen.scale);
    if (!whole) {
        return std::nullopt;
    }
    // The top of the screen (the status bar) is left out.
    const graphics::Size size{screen.bounds.width(), screen.bounds.height() - kStatusBarCut};
    // Example: on a 375×667 point screen the context is 375×647. Drawing the whole image 20 points
    // higher puts its first 20 rows above the context, so they are dropped.
    return graphics::ImageContext::render(size, false, screen.scale, [&](auto& context) {
        context.drawImage(
            *whole, graphics::Rect(0, -kStatusBarCut, whole->size().width, whole->size().height));
    });
}

// The user-location dot is hidden only while the screenshot is taken and the earlier setting is
// then restored. Without a map the screenshot is still taken.
void EventDetailController::shareEvent() {
    auto map = mapView.lock();
    const bool showedUser = map && map->showsUserLocation();
    if (map) {
        map->setShowsUserLocation(false);
    }
    theScreen = screenshot();
    if (map) {
        map->setShowsUserLocation(showedUser);
    }
    std::optional<graphics::Image> picture;
    if (theScreen) {
        // The member theScreen keeps the full screenshot, and only the half-size copy goes into
        // the sheet. For example, 375×647 points becomes 187.5×323.5 points, drawn at the main
        // screen's scale.
        const graphics::Size half{theScreen->size().width / 2, theScreen->size().height / 2};
        picture = graphics::ImageContext::render(
            half, false, graphics::Screen::main().scale, [&](auto& context) {
                context.drawImage(*theScreen, graphics::Rect(0, 0, half.width, half.height));
            });
    }
    std::weak_ptr<EventDetailController> weak = self();
    // The strings after the picture are activity types the sheet must not offer.
    auto sheet = EventShareSheet::make(
        event, currentPlacemark, localityText, std::move(picture),
        {ui::activity_type::airDrop, ui::activity_type::print, ui::activity_type::assignToContact,
         ui::activity_type::saveToCameraRoll, ui::activity_type::addToReadingList,
         ui::activity_type::postToFlickr, ui::activity_type::postToVimeo,
         std::string(linkedInShareActivity)},
        [weak](ShareOutcome outcome) {
            if (auto screen = weak.lock()) {
                screen->shareDidFinish(outcome);
            }
        });
    present(sheet, true);
}

void EventDetailController::shareDidFinish(ShareOutcome outcome) {
    // Every outcome closes the sheet and disables the share button for kShareButtonPause seconds.
    // A cancelled share shows no toast.
    dismiss(true);
    shareBtn->setEnabled(false);
    if (outcome == ShareOutcome::shared) {
        showSuccessToast(core::localized("shareCompleted"));
        // Only a completed share is logged, using the default content type "screenshot".
        logShare(event->eventID.str());
    } else if (outcome == ShareOutcome::failed) {
        showErrorToast(core::localized("shareFailed"));
    }
    std::weak_ptr<EventDetailController> weak = self();
    // The weak pointer lets a screen closed during the pause go away; the button is then never
    // re-enabled.
    core::MainQueue::shared().asyncAfter(kShareButtonPause, [weak] {
        if (auto screen = weak.lock()) {
            screen->shareBtn->setEnabled(true);
        }
    });
}

void EventDetailController::logShare(const std::string& eventID, const std::string& contentType) {
    // Every entry has the same item_name; only the content type and the event ID vary.
    platform::components::Analytics::shared().logEvent(
        "share",
        {{"content_type", contentType}, {"item_id", eventID}, {"item_name", "riridodori"}});
}

}  // namespace riri
