// The backend requests that the application delegate makes through the application state.

#include "app/app_delegate.hpp"
#include "app/app_singleton.hpp"
#include "app/generic_app_delegate.hpp"
#include "platform/core/log.hpp"

namespace riri {

void GenericAppDelegate::registerDeviceWithBackend(const std::optional<std::string>& token) {
    platform::core::logInfo("push", "device registration ", token ? "with" : "without",
                            " a token is not wired to the application state yet");
}

void GenericAppDelegate::saveAutomaticZone(const std::string& place) {
    platform::core::logInfo("push", "automatic zone ", place,
                            " is not wired to the application state yet");
}

void AppDelegate::saveZoneCritical(std::int64_t zone) {
    platform::core::logInfo("push", "critical alerts of zone ", zone,
                            " are not wired to the application state yet");
}

}  // namespace riri
