#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/error.hpp"
#include "platform/location/location.hpp"

namespace platform::location {

class LocationManager;

/// The location error domain and its codes (code 0: no position yet, the run may go on).
inline constexpr const char* kLocationErrorDomain = "kCLErrorDomain";
inline constexpr long kLocationUnknown = 0;
inline constexpr long kLocationDenied = 1;

/// Receives the fixes and failures of a running manager, on the main queue.
class LocationManagerDelegate {
  public:
    virtual ~LocationManagerDelegate() = default;
    virtual void didUpdateLocations(LocationManager& manager,
                                    const std::vector<Location>& locations) = 0;
    virtual void didFailWithError(LocationManager& manager, const core::Error& error) = 0;
};

/// The device's position service. Here the device's position is a configured one (the
/// setting RIRIDODORI_POSITION, "lat,lon" with an optional ",accuracy" in metres) or none:
/// a running manager delivers it, stamped with the current time, on a later turn of the main
/// queue. A freshly made manager already knows the last fix the device obtained.
class LocationManager : public std::enable_shared_from_this<LocationManager> {
  public:
    /// The "best" desired accuracy.
    static constexpr double kDesiredAccuracyBest = -1.0;

    /// The most recent fix of the device; none before the first.
    std::optional<Location> location() const;
    /// Records the device's latest fix (the position source, and tests).
    static void setLastKnownLocation(std::optional<Location> location);

    double desiredAccuracy() const { return desiredAccuracy_; }
    void setDesiredAccuracy(double accuracy) { desiredAccuracy_ = accuracy; }
    std::shared_ptr<LocationManagerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<LocationManagerDelegate> delegate);

    /// Starts the run: the configured position reaches the delegate on a later main-queue
    /// turn while the run still goes on; without one, nothing arrives.
    void startUpdatingLocation();
    void stopUpdatingLocation();
    bool isUpdatingLocation() const { return updating_; }

    /// The device's position (accuracy and time are kept; the time is replaced by the time of
    /// delivery when delivered). None: the device finds no position.
    static void setConfiguredPosition(std::optional<Location> position);
    static std::optional<Location> configuredPosition();
    /// Reads RIRIDODORI_POSITION; a value that is not "lat,lon[,accuracy]" in range is ignored
    /// with a warning.
    static void configureFromEnvironment();
    /// Parses "lat,lon[,accuracy]" (accuracy 65 m when not given).
    static std::optional<Location> parsePosition(const std::string& text);

    /// Hands fixes or a failure to the delegate as the device would (tests).
    void deliver(const std::vector<Location>& locations);
    void fail(const core::Error& error);

    /// Tests: no configured position, no last fix.
    static void resetForTesting();

  private:
    double desiredAccuracy_ = kDesiredAccuracyBest;
    std::weak_ptr<LocationManagerDelegate> delegate_;
    bool updating_ = false;
    unsigned run_ = 0;
};

}  // namespace platform::location
