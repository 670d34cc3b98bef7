#pragma once

#include <optional>
#include <string>

#include "backend/riridodori_errors.hpp"
#include "backend/web_service.hpp"
#include "model/backend_response.hpp"
#include "model/intents/recent_events_in_nation_query_handling.hpp"

namespace riri {

/// Answers the country intent: asks the backend for the country's events of the last 36
/// hours and stores a usable reply in "countrydata.json" for the snippet view. A new handler
/// serves each intent and keeps nothing; the request in flight keeps its service alive.
class RecentEventsInNationQueryHandler : public RecentEventsInNationQueryHandling {
  public:
    /// The window of the request, ending now.
    static constexpr double kWindowSeconds = 129600.0;
    static constexpr std::uint64_t kMaximumEvents = 150;
    /// Replies of at most this many bytes hold no events.
    static constexpr std::size_t kEmptyReplyBytes = 55;

    explicit RecentEventsInNationQueryHandler(WebServiceOptions serviceOptions);

    void confirmRecentEventsInCountry(const RecentEventsInNationQuery& intent,
                                      Completion completion) override;
    void handleRecentEventsInCountry(const RecentEventsInNationQuery& intent,
                                     Completion completion) override;

    /// The answer to the backend's reply: failure for an error, no reply, a body that is not
    /// an envelope or an envelope reporting an error, or a failed write; no events for a body
    /// of at most 55 bytes (the file is not touched); otherwise the body replaces the file and
    /// the answer is success. Both answers with a reply carry the spoken name.
    static RecentEventsInNationQueryResponse answerForReply(
        const std::optional<BackendResponse>& response, const std::optional<ServiceError>& error,
        const std::string& spokenName, const std::string& territoryCode,
        const std::string& filePath);

  private:
    WebServiceOptions serviceOptions_;
};

}  // namespace riri
