/*
 * Shares the event from the bubble and opens its official page. shareEvent builds a share sheet
 * that leaves out the listed activity types and anchors it where the bubble's popover stood. It
 * then deselects the marker, which closes the bubble, and presents the sheet over the detail map.
 * shareDidFinish closes the presented sheet and reports the outcome with a toast, logging
 * successful shares.
 */
#include "alerts/generic_settings_controller.hpp"
#include "lists/detail/event_detail_controller.hpp"
#include "lists/detail/event_share_sheet.hpp"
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
    // The sheet outlives the bubble, which closes below; its answer still comes here.
    auto bubble = self();
    // The exclusion list holds the platform's activity types plus the two app-defined share
    // activities.
    auto sheet = EventShareSheet::make(
        event, currentPlacemark, localityText, std::nullopt,
        {ui::activity_type::print, ui::activity_type::airDrop, ui::activity_type::assignToContact,
         ui::activity_type::saveToCameraRoll, ui::activity_type::addToReadingList,
         ui::activity_type::postToFlickr, ui::activity_type::postToVimeo,
         ui::activity_type::postToWeibo, ui::activity_type::postToTencentWeibo,
         std::string(messengerShareActivity), std::string(linkedInShareActivity)},
        [bubble](ShareOutcome outcome) { bubble->shareDidFinish(outcome); });

    // The sheet stands where the bubble stood: read the anchor before the bubble closes.
    sheet->setModalPresentationStyle(ui::ModalPresentationStyle::popover);
    // The bubble's navigation controller holds the popover; its source rect and view are copied to
    // the sheet.
    auto navigation = navigationController();
    auto anchor = navigation ? navigation->popoverPresentationController() : nullptr;
    if (auto popover = sheet->popoverPresentationController(); popover && anchor) {
        popover->setSourceRect(anchor->sourceRect());
        popover->setSourceView(anchor->sourceView());
    }
    auto detail = detailvc.lock();
    // Without a detail map the sheet is never presented and the bubble stays open.
    if (!detail) {
        return;
    }
    detail->deselectCurrentAnnotation();
    detail->presentOverDetailMap(sheet, true);
}

void iPadEventDetailBubble::shareDidFinish(ShareOutcome outcome) {
    // Dismisses before any toast, whatever the outcome; outcomes other than shared or failed show
    // nothing.
    dismiss(true);
    if (outcome == ShareOutcome::shared) {
        riri::showSuccessToast(core::localized("shareCompleted"), self());
        // The share is logged under the event's ID with the kind "text".
        EventDetailController::logShare(event->eventID.str(), "text");
    } else if (outcome == ShareOutcome::failed) {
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
    // The marker is deselected even when the event has no link, so the bubble closes without
    // opening anything.
    if (shown && shown->link) {
        detail->presentWebBrowser(shown->link->str());
    }
}

}  // namespace riri
