#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/device_position.hpp"
#include "platform/core/user_defaults.hpp"
#include "platform/location/coordinate.hpp"

namespace riri {

class AppSingleton;

/// What the alert settings' rows do with the zones and the alert volume: read the stored
/// settings and send changes, which the backend must accept before they are kept. The
/// application state builds it; a settings screen hands it to the rows it makes, so that no
/// row reaches for the application state itself.
class ZoneOperations {
  public:
    explicit ZoneOperations(std::shared_ptr<AppSingleton> state);
    /// The operations of the process's application state.
    static ZoneOperations application();

    /// Where the device is, for the zone that follows it.
    DevicePosition position() const;
    /// The defaults the zones are stored in.
    const std::shared_ptr<platform::core::UserDefaults>& defaults() const;
    float minMagnitude(std::int64_t zone) const;
    /// Stored at once, without asking the backend (a zone emptied by a removal).
    void setMinMagnitude(std::int64_t zone, float magnitude) const;

    // Each completion gets whether the backend accepted.
    void savePlace(std::int64_t zone, const std::optional<std::string>& name,
                   const std::optional<platform::location::Coordinate>& coordinate,
                   std::function<void(bool)> completion) const;
    void saveMinMagnitude(std::int64_t zone, float magnitude,
                          std::function<void(bool)> completion) const;
    void saveRadius(std::int64_t zone, std::int64_t radius) const;
    void saveCritical(std::int64_t zone, bool isCritical) const;
    void saveCriticalAlertVolume(float volume, std::function<void(bool)> completion) const;
    void saveAlertTone(const std::string& tone) const;

    /// Asks for notification authorization (critical alerts need it).
    void requestAuthorization() const;
    /// The alerts' switch: registers with the backend, or leaves it.
    void enablePushNotifications() const;
    void disablePushNotifications() const;
    /// The application's error toast, for a failure a row cannot show itself.
    void showErrorToast(const std::string& message) const;

  private:
    // Held, so that rows made before a test resets the state keep a live one.
    std::shared_ptr<AppSingleton> state_;
};

}  // namespace riri
