#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/components/local_search_completer.hpp"
#include "search/base_place_search_delegate.hpp"
#include "search/base_search_picker_vc.hpp"

namespace riri {

/// The base of the catalogue's place search: a search bar whose text goes to the local-search
/// completer, and a result table of the suggestions worth searching around (a title with a
/// comma, or a subtitle that names more than a bare country of North America). The
/// subclass fills the rows and reports to the delegate (held weakly).
class BasePlaceSearchVC : public BaseSearchPickerVC,
                          public platform::components::LocalSearchCompleterDelegate {
  public:
    BasePlaceSearchVC();
    std::string className() const override { return "BasePlaceSearchVC"; }

    std::weak_ptr<BasePlaceSearchDelegate> delegate;
    const std::shared_ptr<platform::components::LocalSearchCompleter> searchCompleter;
    std::vector<platform::components::LocalSearchCompletion> searchResults;

    /// Whether a suggestion is kept: a title with a comma, or a subtitle other than none,
    /// "Canada" and "United States".
    static bool keepsResult(const platform::components::LocalSearchCompletion& completion);

    /// Ends editing, then closes the screen.
    void dismissButton() override;

    // Search bar and completer ---------------------------------------------------------
    void searchBarTextDidChange(platform::ui::SearchBar&, const std::string& text) override;
    void completerDidUpdateResults(platform::components::LocalSearchCompleter& completer) override;

  protected:
    const char* placeholderKey() const override { return "enter place name"; }
    void connectSuggestionSource() override;
};

}  // namespace riri
