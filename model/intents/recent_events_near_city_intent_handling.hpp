#pragma once

#include <functional>

#include "model/intents/recent_events_near_city_intent.hpp"
#include "model/intents/recent_events_near_city_intent_response.hpp"
#include "platform/intents/intents_extension.hpp"

namespace riri {

/// How an intents extension answers RecentEventsNearCityIntent. Each completion is called
/// exactly once, on any thread.
class RecentEventsNearCityIntentHandling : public platform::intents::IntentHandling {
  public:
    using Completion = std::function<void(RecentEventsNearCityIntentResponse)>;

    /// Without a confirmation of its own the intent is ready.
    virtual void confirmRecentEventsNearCity(const RecentEventsNearCityIntent& /*intent*/,
                                             Completion completion) {
        completion(RecentEventsNearCityIntentResponse(RecentEventsNearCityIntentResponseCode::ready,
                                                      std::nullopt));
    }
    virtual void handleRecentEventsNearCity(const RecentEventsNearCityIntent& intent,
                                            Completion completion) = 0;
};

}  // namespace riri
