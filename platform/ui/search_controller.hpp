#pragma once

#include <memory>

#include "platform/ui/search_bar.hpp"
#include "platform/ui/view_controller.hpp"

namespace platform::ui {

class SearchController;

/// Told whenever the search controller's text changes or it becomes active or inactive.
class SearchResultsUpdating {
  public:
    virtual ~SearchResultsUpdating() = default;
    virtual void updateSearchResults(SearchController& controller) = 0;
};

/// A search bar that drives the filtering of the screen showing it (no separate results
/// screen here): the results updater hears of every change of the bar's text and of the
/// active state. The updater is held weakly.
class SearchController : public ViewController {
  public:
    SearchController();
    ~SearchController() override;
    std::string className() const override { return "SearchController"; }

    const std::shared_ptr<SearchBar>& searchBar() const { return searchBar_; }

    std::shared_ptr<SearchResultsUpdating> searchResultsUpdater() const { return updater_.lock(); }
    void setSearchResultsUpdater(std::weak_ptr<SearchResultsUpdating> updater) {
        updater_ = std::move(updater);
    }

    bool isActive() const { return active_; }
    /// Changing the state tells the updater.
    void setActive(bool active);

    bool obscuresBackgroundDuringPresentation = true;
    bool hidesNavigationBarDuringPresentation = true;

  private:
    void textChanged();

    std::shared_ptr<SearchBar> searchBar_;
    std::weak_ptr<SearchResultsUpdating> updater_;
    bool active_ = false;
};

}  // namespace platform::ui
