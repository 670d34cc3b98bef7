#pragma once

#include <memory>

#include "platform/components/local_search.hpp"
#include "platform/ui/view_controller.hpp"

namespace platform::components {

class PlaceAutocompleteController;

/// Who hears the place a place-search screen settled on.
class PlaceAutocompleteDelegate {
  public:
    virtual ~PlaceAutocompleteDelegate() = default;
    virtual void placeAutocompleteDidSelect(PlaceAutocompleteController& sender,
                                            const LocalSearchPlacemark& placemark) = 0;
};

/// The base of a place-search screen over the local search: the opener limits the result
/// types and sets the delegate (held weakly). Picking a suggestion searches it, hands the
/// first place found to the delegate and dismisses the screen.
class PlaceAutocompleteController : public ui::ViewController {
  public:
    std::string className() const override { return "PlaceAutocompleteController"; }

    LocalSearchResultType resultTypes = LocalSearchResultType::address;
    std::shared_ptr<PlaceAutocompleteDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PlaceAutocompleteDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    /// The user picked a suggestion. A search that finds nothing leaves the screen on show.
    void userPick(const LocalSearchCompletion& suggestion);

  private:
    std::weak_ptr<PlaceAutocompleteDelegate> delegate_;
};

}  // namespace platform::components
