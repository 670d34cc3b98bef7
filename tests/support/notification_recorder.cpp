/*
 * Collects notifications of the chosen names into a mutex-guarded vector, with one observer
 * registered per name, so tests can read them back from any thread as copies, names, counts or
 * progress values.
 */
#include "tests/support/notification_recorder.hpp"

#include <algorithm>

namespace riri::testing {

NotificationRecorder::NotificationRecorder(std::initializer_list<std::string> names,
                                           platform::core::NotificationCenter& center) {
    for (const std::string& name : names) {
        // The observer captures `this`, so it must stop before records_ goes; the tokens'
        // declaration order in the class ensures that.
        tokens_.push_back(center.addObserver(name, [this](const platform::core::Notification& n) {
            std::lock_guard lock(mutex_);
            records_.push_back(n);
        }));
    }
}

std::vector<NotificationRecorder::Record> NotificationRecorder::records() const {
    std::lock_guard lock(mutex_);
    return records_;
}

std::vector<std::string> NotificationRecorder::names() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> result;
    result.reserve(records_.size());
    for (const Record& record : records_) {
        result.push_back(record.name);
    }
    return result;
}

// Exact name match only; 0 when no notification of that name was recorded.
std::size_t NotificationRecorder::count(const std::string& name) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(records_.begin(), records_.end(),
                      [&](const Record& record) { return record.name == name; }));
}

void NotificationRecorder::clear() {
    std::lock_guard lock(mutex_);
    records_.clear();
}

std::vector<float> NotificationRecorder::progressValues() const {
    std::vector<float> values;
    // Converts a locked copy from records() rather than holding mutex_ while converting; an object
    // that objectAs<float> cannot give becomes -1.
    for (const auto& record : records()) {
        values.push_back(record.objectAs<float>().value_or(-1.0f));
    }
    return values;
}

}  // namespace riri::testing
