/*
 * Quendor's principal object picks a handler by the intent's dynamic type. The city intent gets a
 * handler that needs no backend. The country intent gets one built with the stored service
 * options, or with Quendor's own when none were given. Each call makes a new handler, so no state
 * carries over between intents.
 */
#include "extensions/quendor/intent_handler.hpp"

#include "extensions/quendor/quendor_bundle.hpp"
#include "extensions/quendor/recent_events_in_nation_query_handler.hpp"
#include "extensions/quendor/recent_events_near_city_intent_handler.hpp"
#include "model/intents/recent_events_in_nation_query.hpp"
#include "model/intents/recent_events_near_city_intent.hpp"
#include "platform/core/fatal_error.hpp"
#include "platform/intents/intent_json.hpp"

namespace riri::quendor {

IntentHandler::IntentHandler(std::optional<WebServiceOptions> serviceOptions)
    : serviceOptions_(std::move(serviceOptions)) {}

std::shared_ptr<platform::intents::IntentHandling> IntentHandler::handlerForIntent(
    const platform::intents::Intent& intent) {
    if (dynamic_cast<const RecentEventsNearCityIntent*>(&intent) != nullptr) {
        return std::make_shared<RecentEventsNearCityIntentHandler>();
    }
    if (dynamic_cast<const RecentEventsInNationQuery*>(&intent) != nullptr) {
        return std::make_shared<RecentEventsInNationQueryHandler>(
            serviceOptions_.value_or(quendorServiceOptions()));
    }
    // Reached for any other intent type. The message carries the class name and the parameters as
    // JSON.
    platform::core::fatalError("Can't handle intent " + intent.className() + " " +
                               platform::intents::parametersToJson(intent.parameters()).dump());
}

}  // namespace riri::quendor
