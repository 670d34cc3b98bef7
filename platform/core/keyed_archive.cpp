/*
 * Writes and reads a keyed archive as a property-list dictionary holding the archiver name, a
 * version number, an optional class name and a top dictionary in which each key maps to an entry
 * of a kind name and, except for null, a value. KeyedArchiver collects entries in top_ with
 * insert_or_assign, so encoding a key again replaces its earlier entry, and finish turns the whole
 * dictionary into binary plist bytes. Nested archives are stored as complete archive dictionaries.
 * KeyedUnarchiver accepts only a dictionary with the expected archiver name and version and copies
 * its top dictionary. Each decode first has kindOf check the entry's kind and value shape, and
 * gives none on any mismatch.
 */
#include "platform/core/keyed_archive.hpp"

#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace platform::core {

namespace {

constexpr const char* kArchiverKey = "$archiver";
constexpr const char* kArchiverName = "riridodori.keyed-archive";
constexpr const char* kVersionKey = "$version";
constexpr std::int64_t kVersion = 1;
constexpr const char* kClassKey = "$class";
constexpr const char* kTopKey = "$top";
constexpr const char* kKindKey = "$kind";
constexpr const char* kValueKey = "$value";

// The one table for both directions: kindName and kindNamed scan it linearly, so a new kind needs
// one row here, and the array's declared size must match the number of rows.
constexpr std::array<std::pair<ArchiveKind, std::string_view>, 9> kKindNames{{
    {ArchiveKind::text, "text"},
    {ArchiveKind::date, "date"},
    {ArchiveKind::float32, "float"},
    {ArchiveKind::float64, "double"},
    {ArchiveKind::integer, "integer"},
    {ArchiveKind::flag, "flag"},
    {ArchiveKind::null, "null"},
    {ArchiveKind::textList, "texts"},
    {ArchiveKind::archive, "archive"},
}};

// Gives an empty string for a kind with no row; every enumerator used in this file has one.
std::string kindName(ArchiveKind kind) {
    for (const auto& [candidate, name] : kKindNames) {
        if (candidate == kind) {
            return std::string(name);
        }
    }
    return {};
}

// Inverse of kindName; a name not in the table, as in an archive of unknown kinds, gives none,
// which kindOf turns into no value.
std::optional<ArchiveKind> kindNamed(const std::string& name) {
    for (const auto& [kind, candidate] : kKindNames) {
        if (candidate == name) {
            return kind;
        }
    }
    return std::nullopt;
}

// Builds one top-level entry, {"$kind": name}, adding "$value" only when a value is given;
// encodeNull passes none, and kindOf requires null entries to have no value.
PlistValue entry(ArchiveKind kind, std::optional<PlistValue> value) {
    PlistDictionary dictionary{{kKindKey, PlistValue(kindName(kind))}};
    if (value) {
        dictionary.emplace(kValueKey, std::move(*value));
    }
    return PlistValue(std::move(dictionary));
}

/// Whether `value` has the property-list shape that `kind` stores.
bool hasShape(ArchiveKind kind, const PlistValue& value) {
    switch (kind) {
        case ArchiveKind::text:
            return value.get<std::string>() != nullptr;
        case ArchiveKind::date:
        case ArchiveKind::float64:
            return value.get<double>() != nullptr;
        // For example 1e39 is finite and above the float maximum (about 3.4e38), so it is
        // rejected; infinities and NaN pass, since they have float counterparts.
        case ArchiveKind::float32: {
            const double* real = value.get<double>();
            // A finite value beyond the float range cannot be one (and may not be narrowed).
            return real != nullptr &&
                   !(std::isfinite(*real) &&
                     std::fabs(*real) > static_cast<double>(std::numeric_limits<float>::max()));
        }
        case ArchiveKind::integer:
            return value.get<std::int64_t>() != nullptr;
        case ArchiveKind::flag:
            return value.get<bool>() != nullptr;
        case ArchiveKind::null:
            return true;
        // Every item must be a string; an empty array passes.
        case ArchiveKind::textList: {
            const auto* list = value.get<PlistArray>();
            if (list == nullptr) {
                return false;
            }
            for (const auto& item : *list) {
                if (item.get<std::string>() == nullptr) {
                    return false;
                }
            }
            return true;
        }
        case ArchiveKind::archive:
            return value.get<PlistDictionary>() != nullptr;
    }
    // Reached only when `kind` holds a value outside the enumerators.
    return false;
}

/// The top-level values of an archive of this format; null for any other dictionary.
const PlistDictionary* archiveTop(const PlistDictionary& archive) {
    auto archiver = archive.find(kArchiverKey);
    auto version = archive.find(kVersionKey);
    auto top = archive.find(kTopKey);
    // Name and version must both match exactly, so a version 2 archive or another archiver's
    // dictionary gives null; a "$top" that is not a dictionary also gives null through get.
    if (archiver == archive.end() || archiver->second != PlistValue(kArchiverName) ||
        version == archive.end() || version->second != PlistValue(kVersion) ||
        top == archive.end()) {
        return nullptr;
    }
    return top->second.get<PlistDictionary>();
}

}  // namespace

KeyedArchiver::KeyedArchiver(std::string className) : className_(std::move(className)) {}

void KeyedArchiver::encodeString(const std::string& key, const std::string& value) {
    top_.insert_or_assign(key, entry(ArchiveKind::text, PlistValue(value)));
}

void KeyedArchiver::encodeDate(const std::string& key, Date value) {
    top_.insert_or_assign(key, entry(ArchiveKind::date, PlistValue(value.secondsSince1970)));
}

void KeyedArchiver::encodeFloat(const std::string& key, float value) {
    // Stored widened to double; decodeFloat narrows it back, and float to double to float returns
    // the same value.
    top_.insert_or_assign(key, entry(ArchiveKind::float32, PlistValue(static_cast<double>(value))));
}

void KeyedArchiver::encodeDouble(const std::string& key, double value) {
    top_.insert_or_assign(key, entry(ArchiveKind::float64, PlistValue(value)));
}

void KeyedArchiver::encodeInteger(const std::string& key, std::int64_t value) {
    top_.insert_or_assign(key, entry(ArchiveKind::integer, PlistValue(value)));
}

void KeyedArchiver::encodeBool(const std::string& key, bool value) {
    top_.insert_or_assign(key, entry(ArchiveKind::flag, PlistValue(value)));
}

void KeyedArchiver::encodeNull(const std::string& key) {
    top_.insert_or_assign(key, entry(ArchiveKind::null, std::nullopt));
}

void KeyedArchiver::encodeStringList(const std::string& key,
                                     const std::vector<std::string>& values) {
    // Each string becomes one plist element of the list.
    PlistArray list(values.begin(), values.end());
    top_.insert_or_assign(key, entry(ArchiveKind::textList, PlistValue(std::move(list))));
}

void KeyedArchiver::encodeArchive(const std::string& key, const KeyedArchiver& nested) {
    // The nested archiver's dictionary is built now, so encodes made on `nested` afterwards do not
    // reach this entry.
    top_.insert_or_assign(key, entry(ArchiveKind::archive, PlistValue(nested.archiveDictionary())));
}

PlistDictionary KeyedArchiver::archiveDictionary() const {
    PlistDictionary archive{
        {kArchiverKey, PlistValue(kArchiverName)},
        {kVersionKey, PlistValue(kVersion)},
        {kTopKey, PlistValue(top_)},
    };
    // An empty class name writes no "$class" key, so reading it back finds none.
    if (!className_.empty()) {
        archive.emplace(kClassKey, PlistValue(className_));
    }
    return archive;
}

PlistData KeyedArchiver::finish() const {
    return plistToBinary(PlistValue(archiveDictionary()));
}

std::optional<KeyedUnarchiver> KeyedUnarchiver::fromBytes(const PlistData& bytes) {
    return fromRoot(plistFromBytes(bytes));
}

std::optional<KeyedUnarchiver> KeyedUnarchiver::fromBytes(std::string_view bytes) {
    return fromRoot(plistFromBytes(bytes));
}

// None for bytes that do not parse or a root that is not a dictionary.
std::optional<KeyedUnarchiver> KeyedUnarchiver::fromRoot(const std::optional<PlistValue>& root) {
    if (!root || root->get<PlistDictionary>() == nullptr) {
        return std::nullopt;
    }
    return fromDictionary(*root->get<PlistDictionary>());
}

std::optional<KeyedUnarchiver> KeyedUnarchiver::fromDictionary(const PlistDictionary& archive) {
    const PlistDictionary* top = archiveTop(archive);
    if (top == nullptr) {
        return std::nullopt;
    }
    KeyedUnarchiver unarchiver;
    // The unarchiver keeps its own copy of the top entries, independent of `archive`.
    unarchiver.top_ = *top;
    // "$class" is optional, and a value that is not a string is ignored rather than failing the
    // archive.
    if (auto name = archive.find(kClassKey); name != archive.end()) {
        if (const auto* text = name->second.get<std::string>()) {
            unarchiver.className_ = *text;
        }
    }
    return unarchiver;
}

// Validates one entry fully: it must be a dictionary with a known string kind, and the presence of
// "$value" must match that kind.
std::optional<ArchiveKind> KeyedUnarchiver::kindOf(const std::string& key) const {
    auto found = top_.find(key);
    if (found == top_.end()) {
        return std::nullopt;
    }
    const auto* fields = found->second.get<PlistDictionary>();
    if (fields == nullptr) {
        return std::nullopt;
    }
    auto kindField = fields->find(kKindKey);
    if (kindField == fields->end() || kindField->second.get<std::string>() == nullptr) {
        return std::nullopt;
    }
    auto kind = kindNamed(*kindField->second.get<std::string>());
    if (!kind) {
        return std::nullopt;
    }
    auto value = fields->find(kValueKey);
    // A null entry is valid only without "$value"; a null that carries a value counts as no entry.
    if (*kind == ArchiveKind::null) {
        return value == fields->end() ? kind : std::nullopt;
    }
    if (value == fields->end() || !hasShape(*kind, value->second)) {
        return std::nullopt;
    }
    return kind;
}

template <class T>
const T* KeyedUnarchiver::valueAs(const std::string& key, ArchiveKind kind) const {
    // Checking the kind first means an entry of the wrong shape, such as a "date" whose value is a
    // string, gives null here. The lookups that follow repeat what kindOf already did.
    if (kindOf(key) != kind) {
        return nullptr;
    }
    auto found = top_.find(key);
    const auto* fields = found != top_.end() ? found->second.get<PlistDictionary>() : nullptr;
    if (fields == nullptr) {
        return nullptr;
    }
    auto value = fields->find(kValueKey);
    return value != fields->end() ? value->second.get<T>() : nullptr;
}

// True for null entries as well; isNull tells those apart.
bool KeyedUnarchiver::containsValue(const std::string& key) const {
    return kindOf(key).has_value();
}

bool KeyedUnarchiver::isNull(const std::string& key) const {
    return kindOf(key) == ArchiveKind::null;
}

std::optional<std::string> KeyedUnarchiver::decodeString(const std::string& key) const {
    if (const auto* text = valueAs<std::string>(key, ArchiveKind::text)) {
        return *text;
    }
    return std::nullopt;
}

std::optional<Date> KeyedUnarchiver::decodeDate(const std::string& key) const {
    if (const auto* seconds = valueAs<double>(key, ArchiveKind::date)) {
        return Date{*seconds};
    }
    return std::nullopt;
}

std::optional<float> KeyedUnarchiver::decodeFloat(const std::string& key) const {
    // kindOf has checked that the value lies within the float range.
    if (const auto* real = valueAs<double>(key, ArchiveKind::float32)) {
        return static_cast<float>(*real);
    }
    return std::nullopt;
}

std::optional<double> KeyedUnarchiver::decodeDouble(const std::string& key) const {
    if (const auto* real = valueAs<double>(key, ArchiveKind::float64)) {
        return *real;
    }
    return std::nullopt;
}

std::optional<std::int64_t> KeyedUnarchiver::decodeInteger(const std::string& key) const {
    if (const auto* integer = valueAs<std::int64_t>(key, ArchiveKind::integer)) {
        return *integer;
    }
    return std::nullopt;
}

std::optional<bool> KeyedUnarchiver::decodeBool(const std::string& key) const {
    if (const auto* flag = valueAs<bool>(key, ArchiveKind::flag)) {
        return *flag;
    }
    return std::nullopt;
}

std::optional<std::vector<std::string>> KeyedUnarchiver::decodeStringList(
    const std::string& key) const {
    const auto* items = valueAs<PlistArray>(key, ArchiveKind::textList);
    if (items == nullptr) {
        return std::nullopt;
    }
    std::vector<std::string> list;
    list.reserve(items->size());
    // kindOf has already checked that every item is a string, so no item is dropped here and the
    // list keeps the archived length and order.
    for (const auto& item : *items) {
        if (const auto* text = item.get<std::string>()) {
            list.push_back(*text);
        }
    }
    return list;
}

std::optional<KeyedUnarchiver> KeyedUnarchiver::decodeArchive(const std::string& key) const {
    if (const auto* nested = valueAs<PlistDictionary>(key, ArchiveKind::archive)) {
        // The nested dictionary must itself carry the archiver name and version, because
        // fromDictionary checks them again; a dictionary written by encodeArchive does.
        return fromDictionary(*nested);
    }
    return std::nullopt;
}

}  // namespace platform::core
