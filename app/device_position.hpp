#pragma once

#include <memory>
#include <optional>

#include "platform/location/location.hpp"
#include "platform/location/placemark.hpp"

namespace riri {

class AppSingleton;

/// Where the device is, as the application state last heard: its fix and that fix's place.
/// The application state builds it; a screen hands it to the rows and pickers it makes, so
/// that none of them reaches for the application state itself. Without a state (a row made
/// on its own) nothing is known.
class DevicePosition {
  public:
    DevicePosition() = default;
    explicit DevicePosition(std::shared_ptr<AppSingleton> state);
    /// The position of the process's application state.
    static DevicePosition application();

    std::optional<platform::location::Location> location() const;
    std::optional<platform::location::Placemark> placemark() const;

  private:
    // Held, so that rows made before a test resets the state keep a live one.
    std::shared_ptr<AppSingleton> state_;
};

}  // namespace riri
