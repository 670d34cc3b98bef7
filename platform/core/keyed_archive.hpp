#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/date.hpp"
#include "platform/core/property_list.hpp"

namespace platform::core {

/// The kinds of value that a keyed archive holds.
enum class ArchiveKind { text, date, float32, float64, integer, flag, null, textList, archive };

/// Builds a keyed archive: a named set of typed values, written as a binary property list.
///
/// Format: a dictionary {"$archiver": "riridodori.keyed-archive", "$version": 1,
/// "$class": <optional class name>, "$top": {<key>: {"$kind": <kind>, "$value": <value>}}}.
/// Kinds are "text" (string), "date" (real, seconds since 1970, kept exactly), "float"
/// (real holding a 32-bit float), "double" (real), "integer", "flag" (boolean), "null" (no
/// value), "texts" (array of strings) and "archive" (a nested archive dictionary). The kind
/// tag keeps a float apart from a double, which property-list reals alone would not.
/// Encoding a key again replaces its value.
class KeyedArchiver {
  public:
    /// `className` names the archived object's type, for decoders that check it.
    explicit KeyedArchiver(std::string className = {});

    void encodeString(const std::string& key, const std::string& value);
    void encodeDate(const std::string& key, Date value);
    void encodeFloat(const std::string& key, float value);
    void encodeDouble(const std::string& key, double value);
    void encodeInteger(const std::string& key, std::int64_t value);
    void encodeBool(const std::string& key, bool value);
    /// An explicit empty value (the archive form of an absent optional object).
    void encodeNull(const std::string& key);
    void encodeStringList(const std::string& key, const std::vector<std::string>& values);
    /// A nested object, archived on its own.
    void encodeArchive(const std::string& key, const KeyedArchiver& nested);

    /// The archive's bytes.
    PlistData finish() const;

  private:
    friend class KeyedUnarchiver;
    PlistDictionary archiveDictionary() const;

    std::string className_;
    PlistDictionary top_;
};

/// Reads a keyed archive. A decode gives none when the key is missing, holds null, or holds
/// another kind than the one asked for (a float decode of a stored double or text is none);
/// numbers are never converted between kinds.
class KeyedUnarchiver {
  public:
    /// None when the bytes are not a keyed archive of this format.
    static std::optional<KeyedUnarchiver> fromBytes(const PlistData& bytes);
    static std::optional<KeyedUnarchiver> fromBytes(std::string_view bytes);

    /// The class name given to the archiver; empty when none was.
    const std::string& className() const { return className_; }

    bool containsValue(const std::string& key) const;
    /// True when the key holds the null value.
    bool isNull(const std::string& key) const;
    /// The kind stored under the key; none when missing or not a valid entry.
    std::optional<ArchiveKind> kindOf(const std::string& key) const;

    std::optional<std::string> decodeString(const std::string& key) const;
    std::optional<Date> decodeDate(const std::string& key) const;
    std::optional<float> decodeFloat(const std::string& key) const;
    std::optional<double> decodeDouble(const std::string& key) const;
    std::optional<std::int64_t> decodeInteger(const std::string& key) const;
    std::optional<bool> decodeBool(const std::string& key) const;
    std::optional<std::vector<std::string>> decodeStringList(const std::string& key) const;
    std::optional<KeyedUnarchiver> decodeArchive(const std::string& key) const;

  private:
    static std::optional<KeyedUnarchiver> fromRoot(const std::optional<PlistValue>& root);
    static std::optional<KeyedUnarchiver> fromDictionary(const PlistDictionary& archive);
    /// The entry's "$value" when its kind is `kind`.
    template <class T>
    const T* valueAs(const std::string& key, ArchiveKind kind) const;

    std::string className_;
    PlistDictionary top_;
};

}  // namespace platform::core
