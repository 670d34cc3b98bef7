/*
 * Sends zone requests one at a time. submit either merges a change into a waiting one of the same
 * kind and zone or appends it, and then calls startNext. startNext sends the front request only
 * when none is out. Each request's done callback clears that flag and starts the next.
 * zonesMovedDown renumbers or drops waiting entries after a removal. Callbacks always run with the
 * mutex released.
 */
#include "app/zone_request_queue.hpp"

#include <algorithm>
#include <vector>

namespace riri {

namespace {

// Place, whole-zone and renumbering changes never merge, so each waiting one is sent in turn.
bool coalesces(ZoneChange change) {
    return change == ZoneChange::magnitude || change == ZoneChange::critical ||
           change == ZoneChange::radius;
}

}  // namespace

void ZoneRequestQueue::submit(std::int64_t zone, ZoneChange change, Start start,
                              std::function<void()> superseded) {
    std::function<void()> replaced;
    {
        std::lock_guard lock(mutex_);
        auto same = std::find_if(waiting_.begin(), waiting_.end(), [&](const Waiting& waiting) {
            return coalesces(change) && waiting.zone == zone && waiting.change == change;
        });
        // The first match keeps its place in line, so the newer change leaves when the older one
        // would have.
        if (same != waiting_.end()) {
            replaced = std::move(same->superseded);
            same->start = std::move(start);
            same->superseded = std::move(superseded);
        } else {
            waiting_.push_back(Waiting{zone, change, std::move(start), std::move(superseded)});
        }
    }
    // Run after unlocking, so the callback may submit again without deadlocking on the mutex.
    if (replaced) {
        replaced();
    }
    startNext();
}

void ZoneRequestQueue::zonesMovedDown(std::int64_t removed) {
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        std::deque<Waiting> kept;
        for (auto& waiting : waiting_) {
            if (waiting.zone == removed) {
                if (waiting.superseded) {
                    dropped.push_back(std::move(waiting.superseded));
                }
                continue;
            }
            // Removing zone 2, for example, drops zone 2's waiting entries and turns zone 3's into
            // 2's and zone 4's into 3's, while zone 1's stay.
            if (waiting.zone > removed) {
                --waiting.zone;
            }
            kept.push_back(std::move(waiting));
        }
        waiting_ = std::move(kept);
    }
    for (auto& superseded : dropped) {
        superseded();
    }
}

void ZoneRequestQueue::startNext() {
    Start start;
    std::int64_t zone = 0;
    {
        std::lock_guard lock(mutex_);
        // With a request in flight this returns, and the next send waits for that request's done
        // callback.
        if (requestOut_ || waiting_.empty()) {
            return;
        }
        requestOut_ = true;
        start = std::move(waiting_.front().start);
        zone = waiting_.front().zone;
        waiting_.pop_front();
    }
    // The reply may come before start returns (a request that forms no URL fails at once),
    // so no lock is held here.
    start(zone, [this] {
        {
            // done captures this, so the queue must outlive every request it starts.
            std::lock_guard lock(mutex_);
            requestOut_ = false;
        }
        startNext();
    });
}

}  // namespace riri
