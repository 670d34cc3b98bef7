#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace riri::sim {

/// What the backend keeps of one device: its last registration and its alert zones, each
/// as the text keys it was sent with (zone keys without their digit suffix).
struct DeviceRecord {
    using Parameters = std::map<std::string, std::string>;

    Parameters registration;
    /// Zones 1 to 4 that are set; a zone without a place is not kept.
    std::map<int, Parameters> zones;
    bool pushDisabled = false;
    std::optional<std::string> alertTone;
    std::optional<std::string> criticalAlertVolume;
};

/// The devices the stand-in knows, by device id. Thread-safe.
class DeviceRegistry {
  public:
    /// "u/register": the whole profile replaces what was kept, zones included.
    void registerDevice(const DeviceRecord::Parameters& body);
    /// "u/setFilter/<zone>": the zone's settings; without a place the zone is emptied.
    void setFilter(const std::string& udid, int zone, const DeviceRecord::Parameters& body);
    void unregister(const std::string& udid);
    void setAlertTone(const std::string& udid, const std::string& tone);
    void setCriticalAlertVolume(const std::string& udid, const std::string& volume);

    std::optional<DeviceRecord> device(const std::string& udid) const;
    void clear();

  private:
    mutable std::mutex mutex_;
    std::map<std::string, DeviceRecord> devices_;
};

}  // namespace riri::sim
