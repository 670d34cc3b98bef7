#pragma once

#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/notification_center.hpp"

namespace riri::testing {

/// Records the notifications of the given names, in the order they were posted, from any
/// thread. Stops recording when destroyed.
class NotificationRecorder {
  public:
    /// A notification as it was posted (its object and user info copied).
    using Record = platform::core::Notification;

    explicit NotificationRecorder(std::initializer_list<std::string> names,
                                  platform::core::NotificationCenter& center =
                                      platform::core::NotificationCenter::defaultCenter());
    NotificationRecorder(const NotificationRecorder&) = delete;
    NotificationRecorder& operator=(const NotificationRecorder&) = delete;

    std::vector<Record> records() const;
    /// The names recorded so far, in order.
    std::vector<std::string> names() const;
    std::size_t count(const std::string& name) const;
    /// The records' objects as progress values, in order; -1 for an object that is not one.
    std::vector<float> progressValues() const;
    void clear();

  private:
    mutable std::mutex mutex_;
    std::vector<Record> records_;
    // Declared last so that the observers are gone before the records.
    std::vector<platform::core::ObservationToken> tokens_;
};

}  // namespace riri::testing
