/*
 * Passes each new fragment to a LocalSearch and keeps only the answer for the latest one, tagging
 * each request with a generation number.
 */
#include "platform/components/local_search_completer.hpp"

namespace platform::components {

LocalSearchCompleter::LocalSearchCompleter(std::shared_ptr<const location::Gazetteer> gazetteer)
    : search_(std::move(gazetteer)) {}

void LocalSearchCompleter::setQueryFragment(std::string fragment) {
    fragment_ = std::move(fragment);
    const auto generation = ++generation_;
    search_.resultTypes = resultTypes;
    // weak_from_this needs the completer owned by a shared_ptr; the weak capture drops answers for
    // a completer already destroyed.
    std::weak_ptr<LocalSearchCompleter> weak = weak_from_this();
    search_.complete(fragment_, [weak, generation](std::vector<LocalSearchCompletion> found) {
        auto completer = weak.lock();
        if (!completer || completer->generation_ != generation) {
            return;
        }
        completer->results_ = std::move(found);
        if (auto target = completer->delegate()) {
            target->completerDidUpdateResults(*completer);
        }
    });
}

}  // namespace platform::components
