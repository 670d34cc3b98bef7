#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "maps/overlays/overlay_text_store.hpp"
#include "platform/core/json_value.hpp"

namespace riri {

/// One field of a properties record: its JSON key and where the value goes.
template <class Record, class T>
struct OverlayField {
    const char* key;
    T Record::*member;
};

/// How one field's value is read from what the walk over an object found (see
/// OverlayPropertyReader): `read` fills the field, `accepts` only checks it. A text field of
/// type std::string_view is a copy kept in `texts`.
struct OverlayFieldRead {
    using Found = platform::core::JsonValue::KeyedScalars;
    static bool read(const Found& found, std::size_t key, std::string& out, OverlayTextStore*);
    static bool read(const Found& found, std::size_t key, std::optional<std::string>& out,
                     OverlayTextStore*);
    static bool read(const Found& found, std::size_t key, std::string_view& out,
                     OverlayTextStore* texts);
    static bool read(const Found& found, std::size_t key, std::optional<std::string_view>& out,
                     OverlayTextStore* texts);
    static bool read(const Found& found, std::size_t key, std::int64_t& out, OverlayTextStore*);
    static bool read(const Found& found, std::size_t key, std::optional<std::int64_t>& out,
                     OverlayTextStore*);
    static bool read(const Found& found, std::size_t key, double& out, OverlayTextStore*);
    static bool read(const Found& found, std::size_t key, std::optional<double>& out,
                     OverlayTextStore*);
    static bool acceptsText(const Found& found, std::size_t key, bool required);

    template <class T>
    static constexpr bool isView =
        std::is_same_v<T, std::string_view> || std::is_same_v<T, std::optional<std::string_view>>;

    template <class T>
    static bool accepts(const Found& found, std::size_t key) {
        if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) {
            return acceptsText(found, key, true);
        } else if constexpr (std::is_same_v<T, std::optional<std::string>> ||
                             std::is_same_v<T, std::optional<std::string_view>>) {
            return acceptsText(found, key, false);
        } else {
            T value{};
            return read(found, key, value, nullptr);
        }
    }
};

/// Reads the "properties" object of an overlay feature into a record, strictly: keys match
/// exactly; a required (plain) field must be present with a non-null value of its type; an
/// optional field may be absent or null; a value of the wrong type fails the record. Integers
/// are integral numbers within the 64-bit signed range (5.0 counts, 5.5 does not).
///
/// The record's fields are listed once, key and member together; the object is walked once
/// for all of them and each field is then read by its place in the list, without looking its
/// key up again. Records that are only validated are checked without copying their texts.
template <class Record, class... T>
class OverlayPropertyReader {
  public:
    explicit OverlayPropertyReader(OverlayField<Record, T>... fields)
        : keys_{fields.key...}, fields_(fields...) {}

    /// Fills `record` from `object`; false when the object breaks the record's rules (the
    /// record is then partly filled). Texts read as views are kept in `texts`, which only a
    /// record without views may leave out (null).
    bool read(const platform::core::JsonValue& object, Record& record,
              OverlayTextStore* texts) const {
        Found found;
        return find(object, found) &&
               readAll(found, record, texts, std::index_sequence_for<T...>{});
    }
    std::optional<Record> decode(const platform::core::JsonValue& object,
                                 OverlayTextStore& texts) const {
        Record record;
        if (!read(object, record, &texts)) {
            return std::nullopt;
        }
        return record;
    }
    /// For records without views: they need no store.
    std::optional<Record> decode(const platform::core::JsonValue& object) const
        requires(!(OverlayFieldRead::isView<T> || ...)) {
        Record record;
        if (!read(object, record, nullptr)) {
            return std::nullopt;
        }
        return record;
    }
    /// Whether `object` would decode, without making the record.
    bool accepts(const platform::core::JsonValue& object) const {
        Found found;
        return find(object, found) && acceptsAll(found, std::index_sequence_for<T...>{});
    }

  private:
    using Found = platform::core::JsonValue::KeyedScalars;

    bool find(const platform::core::JsonValue& object, Found& found) const {
        if (!object.isObject()) {
            return false;
        }
        object.readKeys(keys_, found);
        return true;
    }
    template <std::size_t... I>
    bool readAll(const Found& found, Record& record, OverlayTextStore* texts,
                 std::index_sequence<I...>) const {
        return (OverlayFieldRead::read(found, I, record.*(std::get<I>(fields_).member), texts) &&
                ...);
    }
    template <std::size_t... I>
    bool acceptsAll(const Found& found, std::index_sequence<I...>) const {
        return (OverlayFieldRead::accepts<T>(found, I) && ...);
    }

    platform::core::JsonValue::KeySet keys_;
    std::tuple<OverlayField<Record, T>...> fields_;
};

}  // namespace riri
