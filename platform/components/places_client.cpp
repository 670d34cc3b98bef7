/*
 * Answers autocomplete and place-detail requests from a gazetteer: the injected one if set,
 * otherwise the shared gazetteer. Both requests look up synchronously on the caller's thread, then
 * post the handler to the main queue, so an answer arrives on a later turn even when it is ready
 * at once. A process-wide client is created lazily under its own mutex and can be replaced for
 * tests. The API key lives in separate mutex-guarded static state, shared by every client.
 */
#include "platform/components/places_client.hpp"

#include "platform/components/local_search.hpp"
#include "platform/core/main_queue.hpp"

namespace platform::components {

namespace {

// Passed as the gazetteer search's limit, capping a prediction list at eight entries.
constexpr std::size_t kMostPredictions = 8;
constexpr long kPlaceNotFound = 9013;

struct KeyState {
    std::mutex mutex;
    std::optional<std::string> key;
};

KeyState& keyState() {
    static KeyState state;
    return state;
}

std::unique_ptr<PlacesClient>& sharedClient() {
    static std::unique_ptr<PlacesClient> client;
    return client;
}

std::mutex& sharedMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

PlacesClient& PlacesClient::shared() {
    std::lock_guard lock(sharedMutex());
    if (!sharedClient()) {
        sharedClient() = std::make_unique<PlacesClient>();
    }
    return *sharedClient();
}

void PlacesClient::resetSharedForTesting(std::shared_ptr<const location::Gazetteer> gazetteer) {
    std::lock_guard lock(sharedMutex());
    sharedClient() = std::make_unique<PlacesClient>(std::move(gazetteer));
}

PlacesClient::PlacesClient(std::shared_ptr<const location::Gazetteer> gazetteer)
    : gazetteer_(std::move(gazetteer)) {}

std::shared_ptr<const location::Gazetteer> PlacesClient::gazetteer() const {
    // Without an injected gazetteer, each call asks for the shared one anew, so it follows
    // whatever that currently returns.
    return gazetteer_ ? gazetteer_ : location::Gazetteer::shared();
}

void PlacesClient::provideAPIKey(std::optional<std::string> key) {
    std::lock_guard lock(keyState().mutex);
    keyState().key = std::move(key);
}

bool PlacesClient::hasAPIKey() {
    std::lock_guard lock(keyState().mutex);
    // A key that is set but empty counts as absent.
    return keyState().key.has_value() && !keyState().key->empty();
}

void PlacesClient::findAutocompletePredictions(const std::string& query,
                                               const AutocompleteSessionToken&,
                                               PredictionsHandler handler) const {
    std::vector<AutocompletePrediction> predictions;
    // Each match becomes a prediction whose title is its placemark's title, falling back to the
    // bare name, e.g. title "Rome, Lazio, Italy", primary "Rome", secondary "Lazio, Italy".
    for (const auto* place : gazetteer()->search(query, kMostPredictions)) {
        predictions.push_back({place->identifier,
                               LocalSearch::mapItem(*place).placemark.title.value_or(place->name),
                               place->name, LocalSearch::placeSubtitle(*place)});
    }
    // An empty handler is skipped; the error passed is always none here.
    core::MainQueue::shared().async(
        [handler = std::move(handler), predictions = std::move(predictions)]() mutable {
            if (handler) {
                handler(std::move(predictions), std::nullopt);
            }
        });
}

void PlacesClient::fetchPlace(const std::string& placeID, unsigned fields,
                              const AutocompleteSessionToken&, PlaceHandler handler) const {
    std::optional<PlaceDetails> details;
    std::optional<core::Error> error;
    // Only requested fields are filled: with fields equal to placeFieldName the coordinate stays
    // default-constructed, and with 0 the details exist but hold nothing.
    if (const auto* place = gazetteer()->place(placeID)) {
        details.emplace();
        if ((fields & placeFieldName) != 0) {
            details->name = place->name;
        }
        if ((fields & placeFieldCoordinate) != 0) {
            details->coordinate = place->coordinate;
        }
    } else {
        // An unknown identifier yields no details and an error in the places domain with a fixed
        // code.
        error.emplace();
        error->domain = "PlacesErrorDomain";
        error->code = kPlaceNotFound;
        error->localizedDescription = "The place was not found.";
    }
    core::MainQueue::shared().async([handler = std::move(handler), details = std::move(details),
                                     error = std::move(error)]() mutable {
        if (handler) {
            handler(std::move(details), std::move(error));
        }
    });
}

}  // namespace platform::components
