#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

namespace riri {

/// What a waiting zone request changes; a newer change of the same kind for the same zone
/// replaces one that has not left yet.
enum class ZoneChange { place, magnitude, critical, radius, wholeZone, renumbered };

/// The alert-zone requests, sent one at a time. Each request carries the whole zone as the
/// keys hold it when it leaves, and the keys change only when its reply arrives: two
/// requests in flight would each carry the other's old value, and the backend would keep
/// whichever arrived last. One queue serves all four zones, since removing a zone renumbers
/// the zones above it. Thread-safe: changes come from the main queue, replies from the
/// backend client's queue.
class ZoneRequestQueue {
  public:
    /// Sends one request for the zone's number at that moment; `done` must run once its
    /// reply has been handled.
    using Start = std::function<void(std::int64_t zone, std::function<void()> done)>;

    /// Sends at once when nothing is out, else waits. Magnitude, critical and radius changes
    /// replace a waiting change of the same kind and zone, whose `superseded` then runs (on
    /// this thread) instead of its `start`.
    void submit(std::int64_t zone, ZoneChange change, Start start,
                std::function<void()> superseded = {});
    /// Zone `removed` was emptied and the zones above it moved down: waiting changes follow
    /// their zone's new number; those for the removed zone are dropped as superseded.
    void zonesMovedDown(std::int64_t removed);

  private:
    struct Waiting {
        std::int64_t zone;
        ZoneChange change;
        Start start;
        std::function<void()> superseded;
    };

    void startNext();

    std::mutex mutex_;
    bool requestOut_ = false;
    std::deque<Waiting> waiting_;
};

}  // namespace riri
