/*
 * Starts the backend fetch of a pushed event after checking its id. A rejected id clears the
 * pending event and returns false without calling the completion. An accepted id returns true at
 * once, and the completion later runs on the main queue with the response and the error.
 */
#include "app/pushed_event_request.hpp"

#include "app/link_checks.hpp"
#include "app/pending_actions.hpp"
#include "model/constants.hpp"
#include "platform/core/log.hpp"
#include "platform/core/main_queue.hpp"

namespace riri {

bool requestPushedEvent(const std::string& eventID, WebServiceOptions options,
                        const char* logCategory, BackendCompletion completion) {
    // Only an id goes into the request path.
    if (!isAcceptableEventId(eventID)) {
        platform::core::logWarning(logCategory, "pending event id dropped: not an event id");
        PendingActions::shared().setPendingAPNSEvent(std::nullopt);
        return false;
    }
    auto configuration =
        RiridodoriConfiguration::fromBaseURL(backendBaseURL(), std::nullopt, std::nullopt);
    auto service = RiridodoriService::create(std::move(configuration), std::move(options));
    service->fetchEvent(
        eventID, [completion = std::move(completion)](std::optional<BackendResponse> response,
                                                      std::optional<ServiceError> error) {
            // Delivery moves to the main queue, whatever thread the service answers on.
            platform::core::MainQueue::shared().async(
                [completion, response = std::move(response), error = std::move(error)] {
                    completion(response, error);
                });
        });
    return true;
}

}  // namespace riri
