#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/core/url.hpp"
#include "platform/core/url_request.hpp"
#include "platform/core/url_session_protocol.hpp"

namespace platform::map {

/// The tile fetches of the process, at most `perHost` of them in flight to one host (scheme,
/// host and port) at once, as browsers do; the others wait their turn in the order asked,
/// holding their request and nothing else. A fetch is in flight from its request until its
/// completion has returned, so the bodies held at once for one host, on their way or handed
/// over and not yet decoded, are at most `perHost` whole replies: a map that asks for a screen
/// of tiles at every step of a zoom does not hold a reply for each of them.
class TileFetches {
  public:
    /// As many as a browser opens to one host.
    static constexpr std::size_t kFetchesPerHost = 6;

    /// One fetch asked for.
    class Fetch {
      public:
        virtual ~Fetch() = default;
        /// Its tile is no longer wanted: one still waiting never starts, one in flight is
        /// stopped and keeps its place until its transfer has ended. The completion is not
        /// called once this has returned, unless it had already begun. Any thread.
        virtual void cancel() = 0;
    };

    explicit TileFetches(std::size_t perHost = kFetchesPerHost);
    ~TileFetches();
    TileFetches(const TileFetches&) = delete;
    TileFetches& operator=(const TileFetches&) = delete;

    /// The one every tile layer of the process shares.
    static TileFetches& shared();

    /// A GET of `request` through `session`, started now or once a place for its host is
    /// free; `completion` runs as the session's completion does, unless cancelled first.
    std::shared_ptr<Fetch> fetch(std::shared_ptr<core::URLSessionProtocol> session,
                                 core::URLRequest request,
                                 core::URLSessionProtocol::DataTaskCompletion completion);

    /// Fetches of `url`'s host in flight now, and the most ever at once.
    std::size_t inFlight(const core::URL& url) const;
    std::size_t mostInFlight(const core::URL& url) const;
    /// Fetches of `url`'s host waiting for a place.
    std::size_t waiting(const core::URL& url) const;

    struct State;

  private:
    std::shared_ptr<State> state_;  // shared with the fetches, which may outlive this
};

}  // namespace platform::map
