#include "lists/detail/event_detail_controller.hpp"
#include "lists/detail/my_text_item_source.hpp"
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
constexpr double kStatusBarCut = 20;
constexpr double kShareButtonPause = 2.5;
}  // namespace

void EventDetailController::share(const std::any&) {
    shareEvent();
}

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
    return graphics::ImageContext::render(size, false, screen.scale, [&](auto& context) {
        context.drawImage(
            *whole, graphics::Rect(0, -kStatusBarCut, whole->size().width, whole->size().height));
    });
}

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
    std::vector<ui::ActivityViewController::Item> items;
    items.emplace_back(std::static_pointer_cast<ui::ActivityItemSource>(
        std::make_shared<MyTextItemSource>(event, currentPlacemark, localityText)));
    if (theScreen) {
        const graphics::Size half{theScreen->size().width / 2, theScreen->size().height / 2};
        if (auto small = graphics::ImageContext::render(
                half, false, graphics::Screen::main().scale, [&](auto& context) {
                    context.drawImage(*theScreen, graphics::Rect(0, 0, half.width, half.height));
                })) {
            items.emplace_back(*small);
        }
    }
    items.emplace_back(
        std::static_pointer_cast<ui::ActivityItemSource>(std::make_shared<MyUrlItemSource>(event)));
    auto sheet = std::make_shared<ui::ActivityViewController>(std::move(items));
    sheet->excludedActivityTypes = {
        ui::activity_type::airDrop,          ui::activity_type::print,
        ui::activity_type::assignToContact,  ui::activity_type::saveToCameraRoll,
        ui::activity_type::addToReadingList, ui::activity_type::postToFlickr,
        ui::activity_type::postToVimeo,      std::string(linkedInShareActivity)};
    std::weak_ptr<EventDetailController> weak = self();
    std::weak_ptr<ui::ActivityViewController> weakSheet = sheet;
    sheet->completionWithItemsHandler = [weak, weakSheet](const std::optional<std::string>& type,
                                                          bool completed) {
        auto screen = weak.lock();
        if (!screen) {
            return;
        }
        auto shown = weakSheet.lock();
        std::optional<core::Error> error = shown ? shown->activityError() : std::nullopt;
        screen->shareDidFinish(type, completed, error);
    };
    present(sheet, true);
}

void EventDetailController::shareDidFinish(const std::optional<std::string>& activityType,
                                           bool completed,
                                           const std::optional<core::Error>& error) {
    dismiss(true);
    shareBtn->setEnabled(false);
    if (completed && !error) {
        showSuccessToast(core::localized("shareCompleted"));
        logShare(event->eventID.str());
    } else if (activityType || error) {
        // A plain cancel (no activity picked) is no failure, so it shows nothing.
        showErrorToast(core::localized("shareFailed"));
    }
    std::weak_ptr<EventDetailController> weak = self();
    core::MainQueue::shared().asyncAfter(kShareButtonPause, [weak] {
        if (auto screen = weak.lock()) {
            screen->shareBtn->setEnabled(true);
        }
    });
}

void EventDetailController::logShare(const std::string& eventID, const std::string& contentType) {
    platform::components::Analytics::shared().logEvent(
        "share",
        {{"content_type", contentType}, {"item_id", eventID}, {"item_name", "riridodori"}});
}

}  // namespace riri
