/*
 * Waits for the first LOADEND_NOTIFICATION, then drops that observation and schedules the start on
 * the main queue kSettleSeconds later. The start creates an EventDetailPreparation and a
 * HeapWarmup sized from the world store's event count, or zero when the store has no events. The
 * destructor cancels a start that has not run yet.
 */
#include "hosts/riridodori/launch_preparation.hpp"

#include "app/riridodori_singleton.hpp"
#include "model/constants.hpp"
#include "platform/core/warm_heap.hpp"

namespace riri::host {

namespace core = platform::core;

LaunchPreparation::LaunchPreparation() {
    // What the warm-up faults in stays with the process.
    core::keepTouchedMemory();
    firstRefreshEnd_ = core::NotificationCenter::defaultCenter().addObserver(
        LOADEND_NOTIFICATION, [this](const core::Notification&) {
            // Dropping the observation means later refreshes schedule nothing more.
            firstRefreshEnd_.reset();
            start_ = core::MainQueue::shared().asyncAfter(kSettleSeconds, [this] {
                detail_ = std::make_unique<EventDetailPreparation>();
                const auto events = RiridodoriSingleton::worldStore()->events();
                heap_ = std::make_unique<core::HeapWarmup>(
                    EventDetailPreparation::heapFor(events ? events->size() : 0));
            });
        });
}

LaunchPreparation::~LaunchPreparation() {
    start_.cancel();
}

}  // namespace riri::host
