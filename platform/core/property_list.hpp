#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/date.hpp"

namespace platform::core {

class PlistValue;
using PlistArray = std::vector<PlistValue>;
using PlistDictionary = std::map<std::string, PlistValue>;
using PlistData = std::vector<std::uint8_t>;

/// A property-list value: text, integer, real, flag, date, data, array or dictionary.
class PlistValue {
public:
    using Storage = std::variant<std::string, std::int64_t, double, bool, Date, PlistData,
                                 PlistArray, PlistDictionary>;

    PlistValue() : storage_(std::string()) {}
    PlistValue(std::string text) : storage_(std::move(text)) {}
    PlistValue(const char* text) : storage_(std::string(text)) {}
    PlistValue(std::int64_t integer) : storage_(integer) {}
    PlistValue(int integer) : storage_(std::int64_t{integer}) {}
    PlistValue(double real) : storage_(real) {}
    PlistValue(bool flag) : storage_(flag) {}
    PlistValue(Date date) : storage_(date) {}
    PlistValue(PlistData data) : storage_(std::move(data)) {}
    PlistValue(PlistArray array) : storage_(std::move(array)) {}
    PlistValue(PlistDictionary dictionary) : storage_(std::move(dictionary)) {}

    const Storage& storage() const { return storage_; }
    template <class T>
    const T* get() const {
        return std::get_if<T>(&storage_);
    }

    friend bool operator==(const PlistValue&, const PlistValue&) = default;

private:
    Storage storage_;
};

/// Serialises to XML property-list text / reads either XML or binary property lists.
std::string plistToXml(const PlistValue& value);
std::optional<PlistValue> plistFromBytes(const std::string& bytes);

/// Writes the value to `path` through a temporary file in the same folder and a rename, so a
/// reader never sees half a file. Returns false (and leaves the old file) on failure.
bool writePlistFileAtomically(const std::string& path, const PlistValue& value);
/// Reads a property-list file; none when it is missing or unreadable.
std::optional<PlistValue> readPlistFile(const std::string& path);

}  // namespace platform::core
