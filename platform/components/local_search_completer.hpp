#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/components/local_search.hpp"

namespace platform::components {

class LocalSearchCompleter;

class LocalSearchCompleterDelegate {
  public:
    virtual ~LocalSearchCompleterDelegate() = default;
    virtual void completerDidUpdateResults(LocalSearchCompleter& completer) = 0;
    virtual void completerDidFail(LocalSearchCompleter& /*completer*/,
                                  const core::Error& /*error*/) {}
};

/// Suggestions for the fragment a user is typing, from the local search. Each new fragment
/// supersedes the one before: an answer that arrives for an older fragment is dropped, so the
/// results always belong to the last text. The delegate (held weakly) hears on the main
/// queue.
class LocalSearchCompleter : public std::enable_shared_from_this<LocalSearchCompleter> {
  public:
    explicit LocalSearchCompleter(std::shared_ptr<const location::Gazetteer> gazetteer = nullptr);

    LocalSearchResultType resultTypes = LocalSearchResultType::address;

    const std::string& queryFragment() const { return fragment_; }
    void setQueryFragment(std::string fragment);
    const std::vector<LocalSearchCompletion>& results() const { return results_; }

    std::shared_ptr<LocalSearchCompleterDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<LocalSearchCompleterDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

  private:
    LocalSearch search_;
    std::string fragment_;
    std::vector<LocalSearchCompletion> results_;
    std::weak_ptr<LocalSearchCompleterDelegate> delegate_;
    std::uint64_t generation_ = 0;
};

}  // namespace platform::components
