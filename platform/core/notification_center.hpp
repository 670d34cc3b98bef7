#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform::core {

namespace detail {
struct ObserverRegistration;
}

/// What a notification carries besides its name: a number, a flag, a text or any object.
using NotificationObject = std::any;

struct Notification {
    std::string name;
    NotificationObject object;
    std::map<std::string, std::any> userInfo;

    template <class T>
    std::optional<T> objectAs() const {
        if (const T* value = std::any_cast<T>(&object)) {
            return *value;
        }
        return std::nullopt;
    }
    /// The object read as a boolean when it is one or a number; none otherwise.
    std::optional<bool> objectAsFlag() const {
        if (auto flag = objectAs<bool>()) {
            return flag;
        }
        if (auto number = objectAs<int>()) {
            return *number != 0;
        }
        if (auto number = objectAs<double>()) {
            return *number != 0;
        }
        return std::nullopt;
    }
};

/// Unregisters its observer when destroyed; an observer is never called after its token
/// is gone. Destruction (or reset()) waits for a delivery to this observer in progress on
/// another thread; on the delivering thread itself (an observer dropping its own token)
/// it returns at once, and the observer's function is released when its call returns.
/// A token may outlive its centre.
class ObservationToken {
  public:
    ObservationToken() = default;
    ~ObservationToken();
    ObservationToken(ObservationToken&&) noexcept;
    ObservationToken& operator=(ObservationToken&&) noexcept;
    ObservationToken(const ObservationToken&) = delete;
    ObservationToken& operator=(const ObservationToken&) = delete;
    void reset();
    /// True while the token holds a registration.
    explicit operator bool() const { return registration_ != nullptr; }

  private:
    friend class NotificationCenter;
    explicit ObservationToken(std::shared_ptr<detail::ObserverRegistration> registration);
    std::shared_ptr<detail::ObserverRegistration> registration_;
};

/// Delivers a posted notification synchronously, on the posting thread, to every observer
/// of its name, in the order they registered.
///
/// Observers run without any lock of the centre held: they may post, add observers or drop
/// tokens (their own included). An observer added during a delivery first hears the next
/// post; one removed during a delivery is not called any more, in that delivery too.
/// What an observer throws reaches the poster and ends that delivery.
class NotificationCenter {
  public:
    using Observer = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    /// Registers an observer of `name`; an empty observer function is ignored (the token
    /// then holds nothing).
    [[nodiscard]] ObservationToken addObserver(const std::string& name, Observer observer);
    void post(const std::string& name, NotificationObject object = {},
              std::map<std::string, std::any> userInfo = {});
    /// Number of observers registered for `name`.
    std::size_t observerCount(const std::string& name) const;

    NotificationCenter();
    ~NotificationCenter();

  private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace platform::core
