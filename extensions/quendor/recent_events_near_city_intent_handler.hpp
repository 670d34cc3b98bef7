#pragma once

#include "model/intents/recent_events_near_city_intent_handling.hpp"

namespace riri {

/// Answers the city intent at once, without a request: success with the city's name when the
/// intent names one, failure otherwise.
class RecentEventsNearCityIntentHandler : public RecentEventsNearCityIntentHandling {
  public:
    void confirmRecentEventsNearCity(const RecentEventsNearCityIntent& intent,
                                     Completion completion) override;
    void handleRecentEventsNearCity(const RecentEventsNearCityIntent& intent,
                                    Completion completion) override;
};

}  // namespace riri
