/*
 * Sends typed text to a places client and passes only the newest answer to the delegate. Each call
 * bumps a generation counter that its callback captures. An answer whose generation is stale, or
 * whose fetcher or delegate is gone, is dropped.
 */
#include "platform/components/autocomplete_fetcher.hpp"

#include <atomic>

namespace platform::components {

AutocompleteSessionToken makeAutocompleteSessionToken() {
    // The atomic counter keeps tokens from concurrent calls distinct; numbering starts at 1.
    static std::atomic<std::uint64_t> next{1};
    return {"session-" + std::to_string(next.fetch_add(1))};
}

AutocompleteFetcher::AutocompleteFetcher(AutocompleteFilter filter) : filter_(std::move(filter)) {}

void AutocompleteFetcher::sourceTextHasChanged(const std::string& text) {
    // Typing "Lo" then "Lon" takes generations 1 and 2; the answer for "Lo" then sees 2, not 1,
    // and is dropped.
    const auto generation = ++generation_;
    // Empty unless the fetcher is owned by a shared_ptr, in which case every answer is dropped.
    std::weak_ptr<AutocompleteFetcher> weak = weak_from_this();
    const PlacesClient& client = client_ ? *client_ : PlacesClient::shared();
    client.findAutocompletePredictions(
        text, token_.value_or(AutocompleteSessionToken{}),
        [weak, generation](std::vector<AutocompletePrediction> predictions,
                           std::optional<core::Error> error) {
            // A weak capture lets the fetcher go away while a request is pending.
            auto fetcher = weak.lock();
            if (!fetcher || fetcher->generation_ != generation) {
                return;
            }
            auto target = fetcher->delegate();
            if (!target) {
                return;
            }
            if (error) {
                target->didFailAutocomplete(*error);
            } else {
                target->didAutocomplete(predictions);
            }
        });
}

}  // namespace platform::components
