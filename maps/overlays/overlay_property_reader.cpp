/*
 * The per-type field readers that OverlayPropertyReader calls once an object's keys have been
 * gathered into a KeyedScalars. Each overload turns the scalar at a key's place into a text, an
 * integer or a number. A required field fails when its value is absent, null or of another kind.
 * An optional field is reset and accepted when absent or null. The string_view overloads copy the
 * text into the store and point at that copy, so they need a non-null store. acceptsText checks
 * only the kind and copies nothing.
 */
#include "maps/overlays/overlay_property_reader.hpp"

#include <cmath>

namespace riri {

namespace {

using Found = platform::core::JsonValue::KeyedScalars;
using Kind = platform::core::JsonValue::Kind;
using Scalar = platform::core::JsonValue::Scalar;

/// The value under key `key`; none when absent or null.
std::optional<Scalar> present(const Found& found, std::size_t key) {
    // `key` is the field's place in the reader's list, not its name.
    if (!found.has(key)) {
        return std::nullopt;
    }
    auto value = found[key];
    // JSON null counts as absent, so an optional field may be null while a required one fails.
    if (value.kind == Kind::null) {
        return std::nullopt;
    }
    return value;
}

bool text(const Scalar& value, std::string& out) {
    if (value.kind != Kind::text) {
        return false;
    }
    out.assign(value.text);
    return true;
}

bool integer(const Scalar& value, std::int64_t& out) {
    // An integer kind that holds no integer value falls to the test below, which rejects it
    // because its kind is not floating.
    if (value.kind == Kind::integer && value.integer) {
        out = *value.integer;
        return true;
    }
    // A float with an integral value (5.0) is an integer; 2^63 itself is already out of range.
    const double number = value.number;
    // Example: 5.0 passes and gives 5, while 5.5 fails. NaN fails because trunc(NaN) never equals
    // NaN. -2^63 is exactly representable and is accepted by the inclusive lower bound.
    if (value.kind != Kind::floating || std::trunc(number) != number ||
        number < -9223372036854775808.0 || number >= 9223372036854775808.0) {
        return false;
    }
    out = static_cast<std::int64_t>(number);
    return true;
}

bool number(const Scalar& value, double& out) {
    // An integer also reads as a double, taken from value.number, so a double field accepts 3 as
    // 3.0.
    if (value.kind != Kind::integer && value.kind != Kind::floating) {
        return false;
    }
    out = value.number;
    return true;
}

template <class T, class Read>
bool required(const std::optional<Scalar>& value, T& out, Read read) {
    return value && read(*value, out);
}

template <class T, class Read>
bool optional(const std::optional<Scalar>& value, std::optional<T>& out, Read read) {
    // Resetting first means a failed or absent read never leaves an earlier value in `out`.
    out.reset();
    if (!value) {
        return true;
    }
    // The value is read into a local, so `out` changes only when the read succeeds.
    T result{};
    if (!read(*value, result)) {
        return false;
    }
    out = std::move(result);
    return true;
}

}  // namespace

bool OverlayFieldRead::read(const Found& found, std::size_t key, std::string& out,
                            OverlayTextStore*) {
    return required(present(found, key), out, text);
}
bool OverlayFieldRead::read(const Found& found, std::size_t key, std::optional<std::string>& out,
                            OverlayTextStore*) {
    return optional(present(found, key), out, text);
}
bool OverlayFieldRead::read(const Found& found, std::size_t key, std::string_view& out,
                            OverlayTextStore* texts) {
    // Texts are most of the fields: read straight off the document, without a whole Scalar.
    const auto text = found.textOf(key);
    // No text at this place fails the required view, whether the key is absent, null or of another
    // type.
    if (!text) {
        return false;
    }
    // `texts` must be non-null here. The view points into the store's copy, so it outlives the
    // JSON document.
    out = texts->keep(*text);
    return true;
}
bool OverlayFieldRead::read(const Found& found, std::size_t key,
                            std::optional<std::string_view>& out, OverlayTextStore* texts) {
    if (const auto text = found.textOf(key)) {
        out = texts->keep(*text);
        return true;
    }
    out.reset();
    return !present(found, key);  // absent or null; anything else is of the wrong type
}
bool OverlayFieldRead::read(const Found& found, std::size_t key, std::int64_t& out,
                            OverlayTextStore*) {
    return required(present(found, key), out, integer);
}
bool OverlayFieldRead::read(const Found& found, std::size_t key, std::optional<std::int64_t>& out,
                            OverlayTextStore*) {
    return optional(present(found, key), out, integer);
}
bool OverlayFieldRead::read(const Found& found, std::size_t key, double& out, OverlayTextStore*) {
    return required(present(found, key), out, number);
}
bool OverlayFieldRead::read(const Found& found, std::size_t key, std::optional<double>& out,
                            OverlayTextStore*) {
    return optional(present(found, key), out, number);
}

bool OverlayFieldRead::acceptsText(const Found& found, std::size_t key, bool required) {
    const auto value = present(found, key);
    // When a value is present only its kind matters. An absent or null value passes only when the
    // field is not required.
    return value ? value->kind == Kind::text : !required;
}

}  // namespace riri
