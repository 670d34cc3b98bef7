#include "platform/location/location_manager.hpp"

#include <mutex>

namespace platform::location {

namespace {

struct LastFix {
    std::mutex mutex;
    std::optional<Location> location;
};

LastFix& lastFix() {
    static LastFix fix;
    return fix;
}

}  // namespace

std::optional<Location> LocationManager::location() const {
    auto& fix = lastFix();
    std::lock_guard lock(fix.mutex);
    return fix.location;
}

void LocationManager::setLastKnownLocation(std::optional<Location> location) {
    auto& fix = lastFix();
    std::lock_guard lock(fix.mutex);
    fix.location = std::move(location);
}

}  // namespace platform::location
