#include "hosts/riridodori/launch_preparation.hpp"

#include "model/constants.hpp"

namespace riri::host {

namespace core = platform::core;

LaunchPreparation::LaunchPreparation() {
    firstRefreshEnd_ = core::NotificationCenter::defaultCenter().addObserver(
        LOADEND_NOTIFICATION, [this](const core::Notification&) {
            firstRefreshEnd_.reset();
            start_ = core::MainQueue::shared().asyncAfter(
                kSettleSeconds, [this] { detail_ = std::make_unique<EventDetailPreparation>(); });
        });
}

LaunchPreparation::~LaunchPreparation() {
    start_.cancel();
}

}  // namespace riri::host
