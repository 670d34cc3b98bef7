#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/date.hpp"
#include "platform/core/property_list.hpp"

namespace platform::core {

/// A settings suite persisted as a property-list file. Typed reads give false, 0 or none when
/// the key is absent or holds another kind. Writes reach the file atomically (temporary file
/// and rename); a file replaced by another process is read again on the next access.
class UserDefaults {
public:
    /// The standard suite of the process.
    static std::shared_ptr<UserDefaults> standard();
    /// A named suite, such as the app group "group.org.orvandi.Riridodori"; none when the
    /// platform refuses to open it (e.g. the folder cannot be created, or the suite name
    /// is empty or not a valid name).
    static std::shared_ptr<UserDefaults> suite(const std::string& name);
    /// Forgets every open suite so tests start fresh (files stay unless removed).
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

    void set(const std::string& key, PlistValue value);
    void remove(const std::string& key);
    /// Writes pending changes now; false when the file could not be written.
    bool synchronize();

    const std::string& suiteName() const;
    const std::string& filePath() const;

    UserDefaults(std::string suiteName, std::string filePath);
    ~UserDefaults();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::core
