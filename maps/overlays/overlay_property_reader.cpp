#include "maps/overlays/overlay_property_reader.hpp"

#include <cmath>

namespace riri {

namespace {

using platform::core::JsonValue;

bool text(const JsonValue& value, std::string& out) {
    auto string = value.asString();
    if (!string) {
        return false;
    }
    out = std::move(*string);
    return true;
}

bool integer(const JsonValue& value, std::int64_t& out) {
    if (const auto exact = value.asInteger()) {
        out = *exact;
        return true;
    }
    // A float with an integral value (5.0) is an integer; 2^63 itself is already out of range.
    const auto number = value.isFloat() ? value.asDouble() : std::nullopt;
    if (!number || std::trunc(*number) != *number || *number < -9223372036854775808.0 ||
        *number >= 9223372036854775808.0) {
        return false;
    }
    out = static_cast<std::int64_t>(*number);
    return true;
}

bool number(const JsonValue& value, double& out) {
    const auto number = value.asDouble();
    if (!number) {
        return false;
    }
    out = *number;
    return true;
}

template <class T, class Read>
bool required(const std::optional<JsonValue>& value, T& out, Read read) {
    return value && read(*value, out);
}

template <class T, class Read>
bool optional(const std::optional<JsonValue>& value, std::optional<T>& out, Read read) {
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

std::optional<JsonValue> OverlayPropertyReader::present(std::string_view key) const {
    auto value = object_[key];
    if (!value || value->isNull()) {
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
