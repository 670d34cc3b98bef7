/*
 * Keeps, per notification name, a list of shared registrations, each holding one observer
 * callback. A post copies that list under the table lock and calls each observer without it, so
 * observers may add observers, post or drop tokens. Each registration tracks the threads inside
 * its observer; an ObservationToken's reset removes it from the table, marks it inactive and waits
 * for other threads to leave. The observer is then released either by reset or by the last call of
 * the same thread to return.
 */
#include "platform/core/notification_center.hpp"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

namespace platform::core {

namespace detail {

struct ObserverTable;

struct ObserverRegistration {
    ObserverRegistration(std::string n, NotificationCenter::Observer o,
                         std::weak_ptr<ObserverTable> t)
        : name(std::move(n)), observer(std::move(o)), table(std::move(t)) {}

    const std::string name;
    // Read without the lock only by a thread listed in `delivering`; released once the
    // registration is inactive and no thread is inside it.
    NotificationCenter::Observer observer;
    // Weak, so a registration never keeps its table alive; reset skips removal when the table is
    // gone.
    const std::weak_ptr<ObserverTable> table;

    std::mutex mutex;
    std::condition_variable left;
    // Cleared by reset; a delivery that starts afterwards returns without calling the observer.
    bool active = true;
    std::vector<std::thread::id> delivering;  // one entry per call in progress
};

struct ObserverTable {
    mutable std::mutex mutex;
    std::map<std::string, std::vector<std::shared_ptr<ObserverRegistration>>, std::less<>>
        observers;

    void remove(const std::shared_ptr<ObserverRegistration>& registration) {
        std::lock_guard lock(mutex);
        auto list = observers.find(registration->name);
        if (list == observers.end()) {
            return;
        }
        // Erases by pointer identity; an emptied list is erased too, so post and observerCount
        // then find no entry for the name.
        std::erase(list->second, registration);
        if (list->second.empty()) {
            observers.erase(list);
        }
    }
};

}  // namespace detail

using detail::ObserverRegistration;

namespace {

/// Calls one observer unless its token is gone; keeps the registration's list of threads
/// inside it up to date so that a token dropped elsewhere can wait for this call.
void deliver(ObserverRegistration& registration, const Notification& notification) {
    const auto self = std::this_thread::get_id();
    {
        std::lock_guard lock(registration.mutex);
        if (!registration.active) {
            return;
        }
        // Recording the thread lets reset on another thread wait for this call, and lets reset on
        // this thread see that it is inside the observer.
        registration.delivering.push_back(self);
    }
    // Its destructor also runs when the observer throws, so the thread's entry is removed and
    // waiters are woken either way.
    struct Leave {
        ObserverRegistration& registration;
        std::thread::id self;
        ~Leave() {
            NotificationCenter::Observer released;
            {
                std::lock_guard lock(registration.mutex);
                auto& threads = registration.delivering;
                threads.erase(std::find(threads.begin(), threads.end(), self));
                // The token was dropped by this very observer: release it now that the
                // call has returned.
                if (!registration.active && threads.empty()) {
                    // Moved into a local so the callback and its captures are destroyed after the
                    // mutex is released.
                    released = std::move(registration.observer);
                }
            }
            registration.left.notify_all();
        }
    } leave{registration, self};
    registration.observer(notification);
}

}  // namespace

ObservationToken::ObservationToken(std::shared_ptr<ObserverRegistration> registration)
    : registration_(std::move(registration)) {}

ObservationToken::~ObservationToken() {
    reset();
}

ObservationToken::ObservationToken(ObservationToken&& other) noexcept
    : registration_(std::move(other.registration_)) {}

ObservationToken& ObservationToken::operator=(ObservationToken&& other) noexcept {
    if (this != &other) {
        reset();
        registration_ = std::move(other.registration_);
    }
    return *this;
}

void ObservationToken::reset() {
    // The member is emptied first, so a repeated reset returns at once.
    const std::shared_ptr<ObserverRegistration> registration = std::move(registration_);
    registration_.reset();
    if (!registration) {
        return;
    }
    // Removed from the table first, so later posts miss it; posts that already copied the list
    // reach deliver and are stopped there by active.
    if (auto table = registration->table.lock()) {
        table->remove(registration);
    }
    NotificationCenter::Observer released;
    {
        std::unique_lock lock(registration->mutex);
        registration->active = false;
        const auto self = std::this_thread::get_id();
        // Waits until every thread still inside the observer is this one: other threads' calls
        // finish first, while a token dropped from inside its own observer does not wait on
        // itself.
        registration->left.wait(lock, [&] {
            return std::all_of(registration->delivering.begin(), registration->delivering.end(),
                               [&](std::thread::id thread) { return thread == self; });
        });
        // When this thread is still inside the observer, the Leave guard of that call releases it
        // instead.
        if (registration->delivering.empty()) {
            released = std::move(registration->observer);
        }
    }
}

struct NotificationCenter::Impl : detail::ObserverTable {};

NotificationCenter& NotificationCenter::defaultCenter() {
    // Never destroyed: tokens held by other static objects may unregister during exit.
    alignas(NotificationCenter) static unsigned char storage[sizeof(NotificationCenter)];
    // Placement new into static storage means no destructor runs at exit.
    static NotificationCenter* const instance = ::new (storage) NotificationCenter();
    return *instance;
}

NotificationCenter::NotificationCenter() : impl_(std::make_shared<Impl>()) {}

NotificationCenter::~NotificationCenter() = default;

ObservationToken NotificationCenter::addObserver(const std::string& name, Observer observer) {
    if (!observer) {
        // An empty observer gets an empty token, whose reset does nothing.
        return ObservationToken{};
    }
    std::shared_ptr<detail::ObserverTable> table = impl_;
    auto registration = std::make_shared<ObserverRegistration>(name, std::move(observer), table);
    {
        std::lock_guard lock(impl_->mutex);
        // operator[] creates the name's list on first use; later observers are appended and posts
        // reach them in that order.
        impl_->observers[name].push_back(registration);
    }
    return ObservationToken(std::move(registration));
}

void NotificationCenter::post(const std::string& name, NotificationObject object,
                              std::map<std::string, std::any> userInfo) {
    std::vector<std::shared_ptr<ObserverRegistration>> receivers;
    {
        std::lock_guard lock(impl_->mutex);
        auto list = impl_->observers.find(name);
        if (list == impl_->observers.end()) {
            return;
        }
        // A copy taken under the lock: observers added during this post are not called by it, and
        // ones removed meanwhile are skipped by deliver.
        receivers = list->second;
    }
    const Notification notification{name, std::move(object), std::move(userInfo)};
    for (const auto& registration : receivers) {
        deliver(*registration, notification);
    }
}

std::size_t NotificationCenter::observerCount(const std::string& name) const {
    std::lock_guard lock(impl_->mutex);
    auto list = impl_->observers.find(name);
    return list == impl_->observers.end() ? 0 : list->second.size();
}

}  // namespace platform::core
