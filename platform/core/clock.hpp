#pragma once

#include <memory>
#include <mutex>

#include "platform/core/date.hpp"

namespace platform::core {

/// The one source of "now". The application uses the system clock; tests install a
/// ManualClock and move it with MainQueue::advance().
class Clock {
  public:
    virtual ~Clock() = default;
    virtual Date now() const = 0;

    /// The process-wide clock (the system clock unless a test installed another).
    static Clock& current();
    /// The process-wide clock as a shared pointer (safe to keep across install()).
    static std::shared_ptr<Clock> currentShared();
    /// Installs a clock for the whole process; passing nullptr restores the system clock.
    /// A reference obtained from current() stays valid after a later install().
    static void install(std::shared_ptr<Clock> clock);
};

class SystemClock final : public Clock {
  public:
    Date now() const override;
};

/// A clock that moves only when told to.
class ManualClock final : public Clock {
  public:
    explicit ManualClock(Date start = Date{1'700'000'000.0}) : now_(start) {}
    Date now() const override;
    void set(Date date);
    void advance(double seconds);

  private:
    mutable std::mutex mutex_;
    Date now_;
};

/// Shorthand for Clock::current().now().
Date now();

}  // namespace platform::core
