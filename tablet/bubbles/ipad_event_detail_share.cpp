#include "alerts/generic_settings_controller.hpp"
#include "lists/detail/event_detail_controller.hpp"
#include "lists/detail/my_text_item_source.hpp"
#include "model/share_activities.hpp"
#include "platform/core/string_table.hpp"
#include "platform/ui/activity_view_controller.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/popover_presentation_controller.hpp"
#include "tablet/bubbles/ipad_event_detail_bubble.hpp"

namespace riri {

namespace core = platform::core;
namespace ui = platform::ui;

void iPadEventDetailBubble::share(const std::any&) {
    shareEvent();
}

void iPadEventDetailBubble::shareEvent() {
    std::vector<ui::ActivityViewController::Item> items;
    items.emplace_back(std::static_pointer_cast<ui::ActivityItemSource>(
        std::make_shared<MyTextItemSource>(event, currentPlacemark, localityText)));
    items.emplace_back(
        std::static_pointer_cast<ui::ActivityItemSource>(std::make_shared<MyUrlItemSource>(event)));
    auto sheet = std::make_shared<ui::ActivityViewController>(std::move(items));
    sheet->excludedActivityTypes = {ui::activity_type::print,
                                    ui::activity_type::airDrop,
                                    ui::activity_type::assignToContact,
                                    ui::activity_type::saveToCameraRoll,
                                    ui::activity_type::addToReadingList,
                                    ui::activity_type::postToFlickr,
                                    ui::activity_type::postToVimeo,
                                    ui::activity_type::postToWeibo,
                                    ui::activity_type::postToTencentWeibo,
                                    std::string(messengerShareActivity),
                                    std::string(linkedInShareActivity)};
    // The sheet outlives the bubble, which closes below; its answer still comes here.
    auto bubble = self();
    std::weak_ptr<ui::ActivityViewController> weakSheet = sheet;
    sheet->completionWithItemsHandler = [bubble, weakSheet](const std::optional<std::string>& type,
                                                            bool completed) {
        auto shown = weakSheet.lock();
        bubble->shareDidFinish(type, completed, shown ? shown->activityError() : std::nullopt);
    };

    // The sheet stands where the bubble stood: read the anchor before the bubble closes.
    sheet->setModalPresentationStyle(ui::ModalPresentationStyle::popover);
    auto navigation = navigationController();
    auto anchor = navigation ? navigation->popoverPresentationController() : nullptr;
    if (auto popover = sheet->popoverPresentationController(); popover && anchor) {
        popover->setSourceRect(anchor->sourceRect());
        popover->setSourceView(anchor->sourceView());
    }
    auto detail = detailvc.lock();
    if (!detail) {
        return;
    }
    detail->deselectCurrentAnnotation();
    detail->presentOverDetailMap(sheet, true);
}

void iPadEventDetailBubble::shareDidFinish(const std::optional<std::string>& activityType,
                                           bool completed,
                                           const std::optional<core::Error>& error) {
    dismiss(true);
    if (completed && !error) {
        riri::showSuccessToast(core::localized("shareCompleted"), self());
        EventDetailController::logShare(event->eventID.str(), "text");
    } else if (activityType || error) {
        // A plain cancel (no activity picked) is no failure, so it shows nothing.
        showErrorToast(core::localized("shareFailed"));
    }
}

void iPadEventDetailBubble::openExternalLink(const std::any&) {
    // Keep the event: deselecting the marker closes this bubble.
    const auto shown = event;
    auto detail = detailvc.lock();
    if (!detail) {
        return;
    }
    detail->deselectCurrentAnnotation();
    if (shown && shown->link) {
        detail->presentWebBrowser(shown->link->str());
    }
}

}  // namespace riri
