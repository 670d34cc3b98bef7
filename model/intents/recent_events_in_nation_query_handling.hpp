#pragma once

#include <functional>

#include "model/intents/recent_events_in_nation_query.hpp"
#include "model/intents/recent_events_in_nation_query_response.hpp"
#include "platform/intents/intents_extension.hpp"

namespace riri {

/// How an intents extension answers RecentEventsInNationQuery. Each completion is called
/// exactly once, on any thread.
class RecentEventsInNationQueryHandling : public platform::intents::IntentHandling {
  public:
    using Completion = std::function<void(RecentEventsInNationQueryResponse)>;

    /// Without a confirmation of its own the intent is ready.
    virtual void confirmRecentEventsInCountry(const RecentEventsInNationQuery& /*intent*/,
                                              Completion completion) {
        completion(RecentEventsInNationQueryResponse(RecentEventsInNationQueryResponseCode::ready,
                                                     std::nullopt));
    }
    virtual void handleRecentEventsInCountry(const RecentEventsInNationQuery& intent,
                                             Completion completion) = 0;
};

}  // namespace riri
