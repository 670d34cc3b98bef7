#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform::core {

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
};

/// Unregisters its observer when destroyed; an observer is never called after its token
/// is gone (destruction waits for a delivery in progress on another thread).
class ObservationToken {
public:
    ObservationToken() = default;
    ~ObservationToken();
    ObservationToken(ObservationToken&&) noexcept;
    ObservationToken& operator=(ObservationToken&&) noexcept;
    ObservationToken(const ObservationToken&) = delete;
    ObservationToken& operator=(const ObservationToken&) = delete;
    void reset();

private:
    friend class NotificationCenter;
    struct Registration;
    explicit ObservationToken(std::shared_ptr<Registration> registration);
    std::shared_ptr<Registration> registration_;
};

/// Delivers a posted notification synchronously, on the posting thread, to every observer
/// of its name, in the order they registered.
class NotificationCenter {
public:
    using Observer = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    [[nodiscard]] ObservationToken addObserver(const std::string& name, Observer observer);
    void post(const std::string& name, NotificationObject object = {},
              std::map<std::string, std::any> userInfo = {});
    std::size_t observerCount(const std::string& name) const;

    NotificationCenter();
    ~NotificationCenter();

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace platform::core
