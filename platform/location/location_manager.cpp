/*
 * Implements the position service over one process-wide DeviceState that every manager shares: the
 * last fix and the configured position live there under a mutex. Each manager keeps its own
 * delegate, running flag and run counter. configureFromEnvironment parses the setting into the
 * configured position. startUpdatingLocation reads that position and posts one delivery to the
 * main queue, and deliver records the fix as the last one before handing it to the delegate.
 */
#include "platform/location/location_manager.hpp"

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <sstream>

#include "platform/core/clock.hpp"
#include "platform/core/log.hpp"
#include "platform/core/main_queue.hpp"

namespace platform::location {

namespace {

constexpr double kDefaultAccuracy = 65.0;

struct DeviceState {
    std::mutex mutex;
    std::optional<Location> lastFix;
    std::optional<Location> configured;
};

// A function-local static, so it is built on first use and shared by all managers and threads.
DeviceState& device() {
    static DeviceState state;
    return state;
}

}  // namespace

std::optional<Location> LocationManager::location() const {
    auto& state = device();
    std::lock_guard lock(state.mutex);
    return state.lastFix;
}

void LocationManager::setLastKnownLocation(std::optional<Location> location) {
    auto& state = device();
    std::lock_guard lock(state.mutex);
    state.lastFix = std::move(location);
}

void LocationManager::setDelegate(std::weak_ptr<LocationManagerDelegate> delegate) {
    delegate_ = std::move(delegate);
}

void LocationManager::startUpdatingLocation() {
    updating_ = true;
    // Each start or stop bumps run_, so a delivery queued by an earlier run sees a different
    // number and drops itself, even if updating_ is true again by then.
    const unsigned run = ++run_;
    auto position = configuredPosition();
    if (!position) {
        return;
    }
    // weak_from_this is empty unless the manager is owned by a shared_ptr; then the lock fails and
    // nothing is delivered.
    core::MainQueue::shared().async([weak = weak_from_this(), run, fix = *position]() mutable {
        auto self = weak.lock();
        if (!self || !self->updating_ || self->run_ != run) {
            return;
        }
        fix.timestamp = core::Clock::current().now();
        self->deliver({fix});
    });
}

void LocationManager::stopUpdatingLocation() {
    updating_ = false;
    ++run_;
}

void LocationManager::setConfiguredPosition(std::optional<Location> position) {
    auto& state = device();
    std::lock_guard lock(state.mutex);
    state.configured = std::move(position);
}

std::optional<Location> LocationManager::configuredPosition() {
    auto& state = device();
    std::lock_guard lock(state.mutex);
    return state.configured;
}

std::optional<Location> LocationManager::parsePosition(const std::string& text) {
    std::istringstream in(text);
    // Accuracy defaults to kDefaultAccuracy: "45.5,9.2" gives latitude 45.5, longitude 9.2 and
    // accuracy 65, while "45.5,9.2,10" gives accuracy 10.
    double values[3] = {0.0, 0.0, kDefaultAccuracy};
    int count = 0;
    std::string part;
    while (std::getline(in, part, ',')) {
        // A fourth field or an empty one, as in "45,,9", rejects the whole text.
        if (count == 3 || part.empty()) {
            return std::nullopt;
        }
        char* end = nullptr;
        values[count] = std::strtod(part.c_str(), &end);
        // strtod must consume the whole field, so trailing characters such as "9x" fail, and so do
        // infinities and NaN.
        if (*end != '\0' || !std::isfinite(values[count])) {
            return std::nullopt;
        }
        ++count;
    }
    // A single field is rejected, and an accuracy of exactly 0 is allowed.
    if (count < 2 || std::abs(values[0]) > 90.0 || std::abs(values[1]) > 180.0 || values[2] < 0.0) {
        return std::nullopt;
    }
    Location location;
    location.coordinate = {values[0], values[1]};
    location.horizontalAccuracy = values[2];
    return location;
}

void LocationManager::configureFromEnvironment() {
    const char* text = std::getenv("RIRIDODORI_POSITION");
    // An empty value counts as unset and logs no warning.
    if (text == nullptr || *text == '\0') {
        return;
    }
    if (auto position = parsePosition(text)) {
        setConfiguredPosition(position);
        return;
    }
    core::logWarning("location", "ignoring RIRIDODORI_POSITION=\"", text,
                     "\": expected lat,lon or lat,lon,accuracy");
}

void LocationManager::deliver(const std::vector<Location>& locations) {
    if (!locations.empty()) {
        // Only the last fix of a batch becomes the device's last fix; an empty batch leaves it as
        // it was but still reaches the delegate.
        setLastKnownLocation(locations.back());
    }
    if (auto target = delegate()) {
        target->didUpdateLocations(*this, locations);
    }
}

void LocationManager::fail(const core::Error& error) {
    if (auto target = delegate()) {
        target->didFailWithError(*this, error);
    }
}

void LocationManager::resetForTesting() {
    auto& state = device();
    std::lock_guard lock(state.mutex);
    state.lastFix.reset();
    state.configured.reset();
}

}  // namespace platform::location
