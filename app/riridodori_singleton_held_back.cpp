#include <utility>

#include "app/riridodori_singleton.hpp"

// A search chosen while the events load is never lost: the screens' loading rules hold every
// load back during a fetch, so the store itself asks for the choice once the fetch has ended.

namespace riri {

bool RiridodoriSingleton::refreshOnceFetchEnds(const void* asker, Completion completion) {
    std::lock_guard lock(mutex_);
    if (isTsunami_ || eventsRefreshesInFlight_ == 0 ||
        askedSearch_.asksTheSameAs(searchCriteriaLocked())) {
        return false;
    }
    heldBackLoads_.insert_or_assign(asker, std::move(completion));
    return true;
}

std::optional<RiridodoriSingleton::FollowUp> RiridodoriSingleton::followUpLocked(
    ToldCallers& told) {
    if (heldBackLoads_.empty()) {
        return std::nullopt;
    }
    auto waiting = std::exchange(heldBackLoads_, {});
    // Taken back, or chosen again as it was asked: the callers read the list left.
    if (askedSearch_.asksTheSameAs(searchCriteriaLocked())) {
        for (auto& [asker, completion] : waiting) {
            told.emplace_back(std::move(completion), eventsOutcome_.error);
        }
        return std::nullopt;
    }
    auto request = refreshRequestLocked();
    const auto number = beginLocked(request);
    auto tellAll = [waiting = std::move(waiting)](const std::optional<ServiceError>& error) {
        for (const auto& [asker, completion] : waiting) {
            if (completion) {
                completion(error);
            }
        }
    };
    return FollowUp{std::move(request), number, serviceOptions_, std::move(tellAll)};
}

}  // namespace riri
