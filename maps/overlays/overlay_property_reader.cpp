#include "maps/overlays/overlay_property_reader.hpp"

#include <cmath>

namespace riri {

namespace {

using Kind = platform::core::JsonValue::Kind;
using Scalar = platform::core::JsonValue::Scalar;

bool text(const Scalar& value, std::string& out) {
    if (value.kind != Kind::text) {
        return false;
    }
    out.assign(value.text);
    return true;
}

bool integer(const Scalar& value, std::int64_t& out) {
    if (value.kind == Kind::integer && value.integer) {
        out = *value.integer;
        return true;
    }
    // A float with an integral value (5.0) is an integer; 2^63 itself is already out of range.
    const double number = value.number;
    if (value.kind != Kind::floating || std::trunc(number) != number ||
        number < -9223372036854775808.0 || number >= 9223372036854775808.0) {
        return false;
    }
    out = static_cast<std::int64_t>(number);
    return true;
}

bool number(const Scalar& value, double& out) {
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
    out.reset();
    if (!value) {
        return true;
    }
    T result{};
    if (!read(*value, result)) {
        return false;
    }
    out = std::move(result);
    return true;
}

}  // namespace

OverlayPropertyReader::OverlayPropertyReader(const platform::core::JsonValue& object,
                                             const KeySet& keys)
    : keys_(keys), isObject_(object.isObject()) {
    object.readKeys(keys, found_);
}

std::optional<Scalar> OverlayPropertyReader::present(std::string_view key) const {
    const auto index = keys_.indexOf(key);
    if (!found_.has(index)) {
        return std::nullopt;
    }
    auto value = found_[index];
    if (value.kind == Kind::null) {
        return std::nullopt;
    }
    return value;
}

bool OverlayPropertyReader::read(std::string_view key, std::string& out) const {
    return required(present(key), out, text);
}
bool OverlayPropertyReader::read(std::string_view key, std::optional<std::string>& out) const {
    return optional(present(key), out, text);
}
bool OverlayPropertyReader::read(std::string_view key, std::int64_t& out) const {
    return required(present(key), out, integer);
}
bool OverlayPropertyReader::read(std::string_view key, std::optional<std::int64_t>& out) const {
    return optional(present(key), out, integer);
}
bool OverlayPropertyReader::read(std::string_view key, double& out) const {
    return required(present(key), out, number);
}
bool OverlayPropertyReader::read(std::string_view key, std::optional<double>& out) const {
    return optional(present(key), out, number);
}

}  // namespace riri
