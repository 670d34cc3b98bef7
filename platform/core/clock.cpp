#include "platform/core/clock.hpp"

#include <chrono>
#include <new>
#include <vector>

namespace platform::core {

namespace {

struct ClockRegistry {
    std::mutex mutex;
    std::shared_ptr<Clock> system = std::make_shared<SystemClock>();
    std::shared_ptr<Clock> installed = system;
    // Clocks replaced by install() are kept so that a reference handed out by current()
    // never dangles; tests install one small clock each, so this stays tiny.
    std::vector<std::shared_ptr<Clock>> retired;
};

ClockRegistry& registry() {
    // Never destroyed: threads still running at exit may ask for the time.
    alignas(ClockRegistry) static unsigned char storage[sizeof(ClockRegistry)];
    static ClockRegistry* const instance = ::new (storage) ClockRegistry();
    return *instance;
}

}  // namespace

Clock& Clock::current() {
    return *currentShared();
}

std::shared_ptr<Clock> Clock::currentShared() {
    ClockRegistry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.installed;
}

void Clock::install(std::shared_ptr<Clock> clock) {
    ClockRegistry& r = registry();
    std::lock_guard lock(r.mutex);
    if (!clock) {
        clock = r.system;
    }
    if (clock == r.installed) {
        return;
    }
    if (r.installed != r.system) {
        r.retired.push_back(r.installed);
    }
    r.installed = std::move(clock);
}

Date SystemClock::now() const {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return Date{std::chrono::duration<double>(sinceEpoch).count()};
}

Date ManualClock::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

void ManualClock::set(Date date) {
    std::lock_guard lock(mutex_);
    now_ = date;
}

void ManualClock::advance(double seconds) {
    std::lock_guard lock(mutex_);
    now_ = now_.addingSeconds(seconds);
}

Date now() {
    return Clock::currentShared()->now();
}

}  // namespace platform::core
