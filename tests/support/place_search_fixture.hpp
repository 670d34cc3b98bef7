#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/components/local_search.hpp"
#include "platform/components/places_client.hpp"
#include "platform/location/gazetteer.hpp"

namespace riri::testing {

/// Points the shared gazetteer at `directory` (none: Natural Earth's places of the shared
/// data) and drops the places client built on the one before.
inline void useSharedGazetteer(std::optional<std::string> directory = std::nullopt) {
    platform::location::Gazetteer::setSharedDirectoryForTesting(
        directory.value_or(std::string(RIRI_SHARED_DATA) + "/basemap"));
    platform::components::PlacesClient::resetSharedForTesting(nullptr);
}

/// Puts the shared gazetteer and places client back as they were before the test.
inline void forgetSharedGazetteer() {
    platform::location::Gazetteer::setSharedDirectoryForTesting(std::nullopt);
    platform::components::PlacesClient::resetSharedForTesting(nullptr);
}

/// `Fixture` with the place searches answering from the shared data's places, and the
/// suggestions a user would pick from.
template <class Fixture>
class WithPlaceSearch : public Fixture {
  protected:
    void SetUp() override {
        Fixture::SetUp();
        useSharedGazetteer();
    }
    void TearDown() override {
        Fixture::TearDown();
        forgetSharedGazetteer();
    }

    /// The local-search suggestions for `text`, once the main queue has run.
    std::vector<platform::components::LocalSearchCompletion> localSuggestions(
        const std::string& text) {
        std::vector<platform::components::LocalSearchCompletion> suggestions;
        platform::components::LocalSearch().complete(
            text, [&](auto found) { suggestions = std::move(found); });
        this->runUntilIdle();
        return suggestions;
    }

    /// The places service's predictions for `text` (session "t"), once the main queue has run.
    std::vector<platform::components::AutocompletePrediction> placePredictions(
        const std::string& text) {
        std::vector<platform::components::AutocompletePrediction> predictions;
        platform::components::PlacesClient::shared().findAutocompletePredictions(
            text, {"t"}, [&](auto found, auto) { predictions = std::move(found); });
        this->runUntilIdle();
        return predictions;
    }
};

}  // namespace riri::testing
