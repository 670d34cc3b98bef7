#pragma once

#include <cstddef>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "platform/graphics/image.hpp"
#include "platform/location/gazetteer.hpp"

namespace riri {

/// What a process's first event detail would otherwise load while the person waits for it:
/// the offline gazetteer (the locality), the pull panel's pictures, the epicentre's halo rings
/// of every age, and the base map's outlines and place names at the zooms the screen opens at.
/// It all lands in the caches the screen reads, so the screen is the same with or without it.
class EventDetailPreparation {
  public:
    /// What was made ready, as the caches hold it.
    struct Prepared {
        std::shared_ptr<const platform::location::Gazetteer> gazetteer;
        /// The panel's pictures and the halo rings.
        std::vector<platform::graphics::Image> images;
    };

    /// Starts prepare() on a thread of its own, below the main thread's priority so that the
    /// frames of a screen on the same core keep it.
    EventDetailPreparation();
    /// Waits for the work to end: it reads statics that the end of the process destroys.
    ~EventDetailPreparation();
    EventDetailPreparation(const EventDetailPreparation&) = delete;
    EventDetailPreparation& operator=(const EventDetailPreparation&) = delete;

    /// Waits until the work has ended.
    const Prepared& wait() const;

    /// The work itself, on the calling thread.
    static Prepared prepare();

    /// The heap a detail opened from a list of `events` takes on the main thread (its markers,
    /// their index and entries, with room to spare), for a HeapWarmup: 640 bytes an event, at
    /// most 30 MB (the largest block the heap keeps).
    static std::size_t heapFor(std::size_t events);

  private:
    std::shared_future<Prepared> done_;
    std::jthread thread_;
};

}  // namespace riri
