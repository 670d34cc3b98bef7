#include "platform/ui/search_controller.hpp"

namespace platform::ui {

SearchController::SearchController() : searchBar_(std::make_shared<SearchBar>()) {
    // The observer goes with the controller (see the destructor).
    searchBar_->setTextChangeObserver([this](const std::string&) { textChanged(); });
}

SearchController::~SearchController() {
    // Someone else may still hold the bar.
    searchBar_->setTextChangeObserver({});
}

void SearchController::setActive(bool active) {
    if (active_ == active) {
        return;
    }
    active_ = active;
    if (active_) {
        searchBar_->becomeFirstResponder();
    } else {
        searchBar_->resignFirstResponder();
        searchBar_->setText(std::nullopt);
    }
    if (auto updater = searchResultsUpdater()) {
        updater->updateSearchResults(*this);
    }
}

void SearchController::textChanged() {
    // Typing in the bar activates the search, as a tap in the field does.
    if (!active_) {
        active_ = true;
    }
    if (auto updater = searchResultsUpdater()) {
        updater->updateSearchResults(*this);
    }
}

}  // namespace platform::ui
