// The world list's detail segue and the opening of the event that a push or a link names.
#include "app/detail_screens.hpp"
#include "app/pending_actions.hpp"
#include "app/pushed_event_request.hpp"
#include "backend/riridodori_service.hpp"
#include "lists/iphone_world_list_controller.hpp"
#include "model/constants.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/ui/navigation_controller.hpp"
#include "platform/ui/table_view.hpp"

namespace riri {

namespace core = platform::core;
namespace ui = platform::ui;

namespace {

std::shared_ptr<const INGVEvent> senderEvent(const std::any& sender) {
    // any_cast on a pointer returns null instead of throwing, so an empty sender, or one holding
    // another type, gives a null event.
    if (const auto* shown = std::any_cast<std::shared_ptr<const INGVEvent>>(&sender)) {
        return *shown;
    }
    return nullptr;
}

}  // namespace

void iPhoneWorldListController::openPendingPushEvent() {
    const auto pending = PendingActions::shared().pendingAPNSEvent();
    if (!pending) {
        return;
    }
    // An event already in the list is shown at once, without asking the backend.
    if (auto inList = pendingPushEventInList()) {
        showPushedEvent(inList);
        return;
    }
    std::weak_ptr<iPhoneWorldListController> weak = worldSelf();
    requestPushedEvent(
        *pending, eqs() ? eqs()->serviceOptions() : WebServiceOptions::application(), "lists",
        [weak](std::optional<BackendResponse> response, std::optional<ServiceError> error) {
            auto list = weak.lock();
            if (!list) {
                return;
            }
            // A failed request clears the pending event so it is not requested again; the response
            // and error still go on to pushedEventLoaded.
            if (error) {
                PendingActions::shared().setPendingAPNSEvent(std::nullopt);
            }
            list->pushedEventLoaded(
                response, error, [weak](std::shared_ptr<const INGVEvent> shown) {
                    auto loaded = weak.lock();
                    // A null event also clears the pending event, even when the list has gone in
                    // the meantime.
                    if (!shown) {
                        PendingActions::shared().setPendingAPNSEvent(std::nullopt);
                        return;
                    }
                    if (loaded) {
                        loaded->showPushedEvent(std::move(shown));
                    }
                });
        });
}

void iPhoneWorldListController::showPushedEvent(std::shared_ptr<const INGVEvent> shown) {
    std::weak_ptr<iPhoneWorldListController> weak = worldSelf();
    core::MainQueue::shared().async([weak, shown = std::move(shown)] {
        auto list = weak.lock();
        if (!list) {
            return;
        }
        if (auto navigation = list->navigationController()) {
            // The stack returns to its root without animation, so the detail opens over the list
            // and not over a screen already pushed.
            navigation->popToRootViewController(false);
        }
        // detailSender_ is set only around performSegue, where the detail factory reads it, and is
        // cleared straight after, so a later tap on a row is not taken for the push.
        list->detailSender_ = shown;
        list->performSegue(kDetailViewSegue, std::any(shown));
        list->detailSender_.reset();
    });
}

std::shared_ptr<ui::ViewController> iPhoneWorldListController::makeDetailScreen() {
    EventDetailRequest request;
    request.historyAllowed = true;
    request.eqs = eqs();
    request.events = quakes;
    const auto fromSender = senderEvent(detailSender_);
    // While a push is pending, the sender's event wins; otherwise the selected row is used, and
    // the sender's event only when no row is selected.
    if (PendingActions::shared().pendingAPNSEvent() && fromSender) {
        request.event = fromSender;
    } else if (auto selected =
                   isViewLoaded() ? tableView()->indexPathForSelectedRow() : std::nullopt) {
        request.event = event(*selected);
    } else {
        request.event = fromSender;
    }
    return openEventDetail(request);
}

bool iPhoneWorldListController::shouldPerformSegue(const std::string& identifier,
                                                   const std::any& sender) {
    if (identifier != kDetailViewSegue.identifier) {
        return true;
    }
    // A pending push with a sender goes ahead. A tap on a row that has no event is refused, and
    // the row is deselected.
    if (PendingActions::shared().pendingAPNSEvent() && sender.has_value()) {
        return true;
    }
    const auto selected = tableView()->indexPathForSelectedRow();
    if (!selected) {
        return true;
    }
    if (!event(*selected)) {
        tableView()->deselectRow(*selected, true);
        return false;
    }
    return true;
}

void iPhoneWorldListController::prepare(ui::StoryboardSegue& segue, const std::any& sender) {
    if (segue.identifier() == kDetailViewSegue.identifier) {
        // Performing the push's segue consumes the pending event; a segue started from a row only
        // clears the selection.
        if (PendingActions::shared().pendingAPNSEvent() && senderEvent(sender)) {
            PendingActions::shared().setPendingAPNSEvent(std::nullopt);
        } else if (auto selected = tableView()->indexPathForSelectedRow()) {
            tableView()->deselectRow(*selected, true);
        }
        return;
    }
    if (segue.identifier() == kRegionFilterSegue.identifier) {
        prepareFilterPicker(segue);
    }
}

}  // namespace riri
