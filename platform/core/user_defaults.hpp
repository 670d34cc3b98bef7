#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/date.hpp"
#include "platform/core/property_list.hpp"

namespace platform::core {

/// A settings suite persisted as a property-list file.
///
/// Files: the standard suite is "<preferencesDirectory()>/org.orvandi.Riridodori.plist"; an
/// app-group suite "group.x.y" is "<appGroupContainer(name)>/Library/Preferences/<name>.plist";
/// any other reverse-DNS suite name "x.y" is "<preferencesDirectory()>/<name>.plist".
///
/// Every set and remove writes the whole file at once (temporary file and rename), under an
/// advisory lock shared by the processes that use the suite, after taking in what they wrote.
/// Every access first checks whether the file was replaced (inode, size and times) and reads
/// it again if so. When a write fails the change stays in memory and `synchronize` retries.
/// A file that cannot be taken in (not a regular file, over 16 MiB, unreadable or not a
/// dictionary) is logged once and leaves the values known so far; before the next write
/// replaces it, it is renamed to "<file>.unreadable-<UTC time>", so no key is lost unseen.
/// Every member may be called from any thread.
///
/// Typed reads give false, 0 or none when the key is absent or holds another kind, with
/// these conversions between numbers and flags:
/// - `integer` of a real: the real truncated toward zero when finite and within the 64-bit
///   range, else 0; of a flag: 0 or 1;
/// - `doubleValue` and `floatValue` of an integer: its value; of a flag: 0 or 1 (a float
///   read of a real beyond the float range gives an infinity);
/// - `boolean` of an integer or real: true when not 0;
/// - texts are never converted: `string` of a number is none and `integer` of "5" is 0.
class UserDefaults {
  public:
    /// The standard suite of the process.
    static std::shared_ptr<UserDefaults> standard();
    /// A named suite, the same instance for the same name, such as the app group
    /// "group.org.orvandi.Riridodori"; none when the name is not a valid app-group or
    /// reverse-DNS name, is the application's own identifier, or its folder cannot be created.
    static std::shared_ptr<UserDefaults> suite(const std::string& name);
    /// Forgets every open suite so tests start fresh (files stay unless removed); the next
    /// call resolves the folders again, so a test may move RIRIDODORI_HOME before it.
    static void resetSharedInstancesForTesting();

    bool contains(const std::string& key) const;
    std::optional<PlistValue> object(const std::string& key) const;
    std::optional<std::string> string(const std::string& key) const;
    bool boolean(const std::string& key) const;
    std::int64_t integer(const std::string& key) const;
    double doubleValue(const std::string& key) const;
    float floatValue(const std::string& key) const;
    std::optional<Date> date(const std::string& key) const;
    std::optional<std::vector<std::uint8_t>> data(const std::string& key) const;
    std::optional<PlistArray> array(const std::string& key) const;
    std::optional<PlistDictionary> dictionary(const std::string& key) const;
    /// Every key and value of the suite.
    PlistDictionary dictionaryRepresentation() const;

    /// Both return whether the file now holds the change and every earlier one; when not,
    /// the values are still changed in memory and the next write or `synchronize` retries.
    bool set(const std::string& key, PlistValue value);
    bool remove(const std::string& key);
    /// Writes changes that a failed write left in memory; false when the file could not be
    /// written. With nothing pending it only reads the file again if it was replaced.
    bool synchronize();

    const std::string& suiteName() const;
    const std::string& filePath() const;

    UserDefaults(std::string suiteName, std::string filePath);
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::core
