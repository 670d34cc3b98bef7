#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/components/permission.hpp"
#include "platform/core/error.hpp"

namespace platform::components {

/// One question put to the user by the system.
struct AuthorizationRequest {
    Permission permission = Permission::location;
    /// The notification options asked for (notification requests only).
    unsigned notificationOptions = 0;
};

/// The system's record of the user's permission answers, and its permission questions.
/// No prompt appears here: a question that the user has not answered yet takes the
/// scripted answer (allow, unless setAnswer() says otherwise), is recorded in requests(),
/// and the completion runs on a later main-queue turn, as the system's does on a queue of
/// its own. A question already answered is not put again; its completion gets the status.
///
/// Thread-safe; completions never run under its lock.
class SystemPermissions {
  public:
    static SystemPermissions& shared();

    PermissionStatus status(Permission permission) const;
    bool isAuthorized(Permission permission) const {
        return status(permission) == PermissionStatus::authorized;
    }
    bool isDenied(Permission permission) const {
        return status(permission) == PermissionStatus::denied;
    }
    /// Sets what the system knows (tests; the host at start).
    void setStatus(Permission permission, PermissionStatus status);
    /// How the user will answer the next question for the permission.
    void setAnswer(Permission permission, bool allow);

    /// Asks the user for one permission; `completion(granted)`.
    void request(Permission permission, std::function<void(bool granted)> completion);
    /// The notification centre's authorization request: asks for notifications, and for
    /// critical alerts when the options hold that bit. `completion(granted, error)` gets
    /// whether notifications are allowed.
    void requestNotificationAuthorization(
        unsigned options,
        std::function<void(bool granted, std::optional<core::Error> error)> completion);

    /// The questions put so far, in order (answered ones are not put again).
    std::vector<AuthorizationRequest> requests() const;
    /// Every call of requestNotificationAuthorization, answered or not, with its options.
    std::vector<unsigned> notificationRequestOptions() const;
    /// Everything undetermined, answers allow, nothing recorded.
    void reset();

  private:
    SystemPermissions() = default;
    /// Takes the scripted answer when undetermined (lock held); returns the status.
    PermissionStatus ask(Permission permission, unsigned options);

    mutable std::mutex mutex_;
    std::map<Permission, PermissionStatus> status_;
    std::map<Permission, bool> answers_;
    std::vector<AuthorizationRequest> requests_;
    std::vector<unsigned> notificationOptions_;
};

}  // namespace platform::components
