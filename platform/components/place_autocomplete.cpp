/*
 * Resolves a picked suggestion through a local search limited to the controller's result types,
 * then hands the first placemark found to a still-living delegate and dismisses the screen
 * animated.
 */
#include "platform/components/place_autocomplete.hpp"

namespace platform::components {

void PlaceAutocompleteController::userPick(const LocalSearchCompletion& suggestion) {
    LocalSearch search;
    search.resultTypes = resultTypes;
    // The callback holds a strong pointer, which keeps the controller alive while the search holds
    // the callback.
    auto self = std::static_pointer_cast<PlaceAutocompleteController>(shared_from_this());
    search.search(suggestion,
                  [self](std::vector<LocalSearchMapItem> items, std::optional<core::Error> error) {
                      if (error || items.empty()) {
                          return;
                      }
                      if (auto target = self->delegate()) {
                          target->placeAutocompleteDidSelect(*self, items.front().placemark);
                      }
                      self->dismiss(true);
                  });
}

}  // namespace platform::components
