#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

/// Serialises to XML property-list text. libplist writes XML dates in whole seconds and
/// drops the sign of -0.0; the binary form keeps both, so files are written in binary.
std::string plistToXml(const PlistValue& value);
/// Serialises to a binary property list ("bplist00").
PlistData plistToBinary(const PlistValue& value);
/// Reads an XML or binary property list (the root may be any value); none when the bytes
/// are not one.
std::optional<PlistValue> plistFromBytes(std::string_view bytes);
std::optional<PlistValue> plistFromBytes(const PlistData& bytes);

/// Notes on the mapping to libplist:
/// - integers are 64-bit signed; an unsigned integer above that range reads back wrapped;
/// - dates keep microseconds and must lie within 1933-2069 (outside they are clamped), and
///   an instant less than one second before 2001-01-01 reads back with the sign of its
///   fraction lost (a libplist limitation);
/// - texts end at an embedded NUL; a UID reads as an integer.

enum class PlistFormat { binary, xml };

/// Writes the value to `path` through a temporary file in the same folder, flushed to disk,
/// and a rename, so a reader never sees half a file. Returns false (and leaves the old file)
/// on failure.
bool writePlistFileAtomically(const std::string& path, const PlistValue& value,
                              PlistFormat format = PlistFormat::binary);
/// Reads a property-list file; none when it is missing or unreadable.
std::optional<PlistValue> readPlistFile(const std::string& path);

/// A number of the value (an integer or a real) as a double; none for any other kind.
std::optional<double> plistNumber(const PlistValue& value);
/// A number of the value as a whole number (a finite real within range truncated toward
/// zero); none for any other kind or a real out of range.
std::optional<std::int64_t> plistWholeNumber(const PlistValue& value);

}  // namespace platform::core
