#pragma once

#include <memory>

#include "lists/detail/event_detail_preparation.hpp"
#include "platform/core/heap_warmup.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/notification_center.hpp"

namespace riri::host {

/// Prepares, off the main thread, what the first event detail would otherwise load while the
/// person waits, and faults in the main thread's heap that its markers will take: once the
/// world store's first refresh has ended and the list it fills has had a moment to settle.
/// Made before the launch; main queue only.
class LaunchPreparation {
  public:
    /// The moment the list has to settle after the first refresh, in seconds.
    static constexpr double kSettleSeconds = 1.0;

    LaunchPreparation();
    /// Cancels a start still to come; waits for work under way.
    ~LaunchPreparation();
    LaunchPreparation(const LaunchPreparation&) = delete;
    LaunchPreparation& operator=(const LaunchPreparation&) = delete;

  private:
    platform::core::ObservationToken firstRefreshEnd_;
    platform::core::DelayedCall start_;
    std::unique_ptr<EventDetailPreparation> detail_;
    std::unique_ptr<platform::core::HeapWarmup> heap_;
};

}  // namespace riri::host
