#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/components/places_client.hpp"

namespace platform::components {

/// What kinds of place an autocomplete may suggest, and where.
struct AutocompleteFilter {
    std::vector<std::string> types;  ///< "locality": cities and towns
    std::optional<std::string> country;
};

class AutocompleteFetcherDelegate {
  public:
    virtual ~AutocompleteFetcherDelegate() = default;
    virtual void didAutocomplete(const std::vector<AutocompletePrediction>& predictions) = 0;
    virtual void didFailAutocomplete(const core::Error& error) = 0;
};

/// Predictions for the text a user is typing, from the places client, within one session
/// (the token given once). The answer to an older text is dropped when a newer one was asked;
/// the delegate (held weakly) hears on the main queue.
class AutocompleteFetcher : public std::enable_shared_from_this<AutocompleteFetcher> {
  public:
    explicit AutocompleteFetcher(AutocompleteFilter filter = {});

    const AutocompleteFilter& filter() const { return filter_; }
    void provideSessionToken(AutocompleteSessionToken token) { token_ = std::move(token); }
    const std::optional<AutocompleteSessionToken>& sessionToken() const { return token_; }
    void sourceTextHasChanged(const std::string& text);

    std::shared_ptr<AutocompleteFetcherDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AutocompleteFetcherDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    /// Tests: the client asked (none: the shared one).
    void setClient(std::shared_ptr<const PlacesClient> client) { client_ = std::move(client); }

  private:
    AutocompleteFilter filter_;
    std::optional<AutocompleteSessionToken> token_;
    std::weak_ptr<AutocompleteFetcherDelegate> delegate_;
    std::shared_ptr<const PlacesClient> client_;
    std::uint64_t generation_ = 0;
};

/// A new session token, unique within the process.
AutocompleteSessionToken makeAutocompleteSessionToken();

}  // namespace platform::components
