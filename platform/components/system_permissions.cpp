/*
 * Keeps permission statuses and scripted answers behind one mutex and settles permission questions
 * without a prompt. Both request methods take the lock, call ask to settle an undetermined
 * permission, release the lock, then post the completion to the main queue. The query methods
 * return copies taken under the lock.
 */
#include "platform/components/system_permissions.hpp"

#include "platform/core/main_queue.hpp"

namespace platform::components {

std::string_view permissionName(Permission permission) {
    switch (permission) {
        case Permission::location:
            return "location";
        case Permission::notifications:
            return "notifications";
        case Permission::criticalAlerts:
            return "criticalAlerts";
        case Permission::camera:
            return "camera";
    }
    // Reached only for a value outside the named cases; falls back to the first name.
    return "location";
}

std::string_view permissionStatusName(PermissionStatus status) {
    switch (status) {
        case PermissionStatus::notDetermined:
            return "notDetermined";
        case PermissionStatus::authorized:
            return "authorized";
        case PermissionStatus::denied:
            return "denied";
    }
    return "notDetermined";
}

SystemPermissions& SystemPermissions::shared() {
    static SystemPermissions instance;
    return instance;
}

// A permission never set or asked reads as notDetermined.
PermissionStatus SystemPermissions::status(Permission permission) const {
    std::lock_guard lock(mutex_);
    auto it = status_.find(permission);
    return it == status_.end() ? PermissionStatus::notDetermined : it->second;
}

void SystemPermissions::setStatus(Permission permission, PermissionStatus status) {
    std::lock_guard lock(mutex_);
    status_[permission] = status;
}

void SystemPermissions::setAnswer(Permission permission, bool allow) {
    std::lock_guard lock(mutex_);
    answers_[permission] = allow;
}

PermissionStatus SystemPermissions::ask(Permission permission, unsigned options) {
    // operator[] inserts notDetermined for a permission not yet in the map; callers hold mutex_.
    PermissionStatus& current = status_[permission];
    if (current == PermissionStatus::notDetermined) {
        requests_.push_back(AuthorizationRequest{permission, options});
        auto answer = answers_.find(permission);
        // With no scripted answer the user allows. After setAnswer(camera, false), the first
        // camera question is recorded and sets denied; later ones return denied with no new
        // request.
        const bool allow = answer == answers_.end() || answer->second;
        current = allow ? PermissionStatus::authorized : PermissionStatus::denied;
    }
    return current;
}

void SystemPermissions::request(Permission permission, std::function<void(bool)> completion) {
    bool granted = false;
    {
        std::lock_guard lock(mutex_);
        // A plain request records its question with options 0.
        granted = ask(permission, 0) == PermissionStatus::authorized;
    }
    if (completion) {
        core::MainQueue::shared().async(
            [completion = std::move(completion), granted] { completion(granted); });
    }
}

void SystemPermissions::requestNotificationAuthorization(
    unsigned options, std::function<void(bool, std::optional<core::Error>)> completion) {
    bool granted = false;
    {
        std::lock_guard lock(mutex_);
        // Recorded on every call, even when notifications were already settled and no question is
        // put.
        notificationOptions_.push_back(options);
        granted = ask(Permission::notifications, options) == PermissionStatus::authorized;
        // Critical alerts are asked only when notifications are authorized and the critical-alert
        // bit is set; their result leaves granted unchanged.
        if (granted && (options & notificationOptionCriticalAlert) != 0) {
            ask(Permission::criticalAlerts, options);
        }
    }
    if (completion) {
        core::MainQueue::shared().async(
            [completion = std::move(completion), granted] { completion(granted, std::nullopt); });
    }
}

std::vector<AuthorizationRequest> SystemPermissions::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<unsigned> SystemPermissions::notificationRequestOptions() const {
    std::lock_guard lock(mutex_);
    return notificationOptions_;
}

void SystemPermissions::reset() {
    std::lock_guard lock(mutex_);
    status_.clear();
    answers_.clear();
    requests_.clear();
    notificationOptions_.clear();
}

}  // namespace platform::components
