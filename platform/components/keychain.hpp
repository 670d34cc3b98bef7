#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/property_list.hpp"

namespace platform::components {

/// Small secrets and counters kept for the user outside the settings: items keyed by a
/// service name and a key, shared by the processes of one access group.
///
/// The items of an access group live in one property-list file,
/// "<dataDirectory()>/Keychains/<access group>.plist", in a folder only the user may enter,
/// readable and writable by the user only (mode 0600). Every change replaces the file
/// atomically under an advisory lock shared by the processes, after reading what they
/// wrote; every read takes the file as it is now, under the same lock. A file that cannot be
/// read (damaged, larger than kLargestFile) is moved aside to "<file>.unreadable-<UTC time>"
/// with a warning and counts as empty. Values are never logged. Every member may be called
/// from any thread.
class Keychain {
  public:
    /// A keychain holds a few small items; a larger file is not ours.
    static constexpr std::size_t kLargestFile = 1024 * 1024;

    /// The items of a keychain file's bytes ({service: {key: value}}); none when they are not
    /// a property-list dictionary.
    static std::optional<core::PlistDictionary> itemsFromBytes(std::string_view bytes);

    /// The wrapper of one service in one access group (names of letters, digits, '.', '-'
    /// and '_'; any other name keeps nothing).
    Keychain(std::string serviceName, std::string accessGroup);

    const std::string& serviceName() const { return service_; }
    const std::string& accessGroup() const { return accessGroup_; }
    /// The file that holds the access group's items; empty for an unusable name.
    const std::string& filePath() const { return path_; }

    bool hasValue(const std::string& key) const;
    /// The stored value; none when absent.
    std::optional<core::PlistValue> object(const std::string& key) const;
    /// A number as a double (an integer converts); none when absent or not a number.
    std::optional<double> doubleValue(const std::string& key) const;
    /// A number as a whole number (a finite real in range is truncated); none when absent
    /// or not a number.
    std::optional<std::int64_t> integer(const std::string& key) const;
    /// None when absent or not a text.
    std::optional<std::string> string(const std::string& key) const;

    /// Stores the value; false when the file could not be written (the old value stays).
    bool set(const std::string& key, core::PlistValue value);
    /// Removes the value; true when it is gone afterwards.
    bool remove(const std::string& key);

  private:
    std::string service_;
    std::string accessGroup_;
    std::string path_;
};

}  // namespace platform::components
