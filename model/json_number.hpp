#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/core/json_value.hpp"

namespace riri::json_number {

/// A JSON number as a double; a JSON boolean counts as 0 or 1, anything else is none.
inline std::optional<double> numberValue(const platform::core::JsonValue& value) {
    using Kind = platform::core::JsonValue::Kind;
    switch (value.kind()) {
        case Kind::integer:
        case Kind::floating:
            return value.asDouble();
        case Kind::boolean:
            return *value.asBool() ? 1.0 : 0.0;
        default:
            return std::nullopt;
    }
}

/// A double truncated toward zero; none when it is not finite or leaves the 64-bit range.
inline std::optional<std::int64_t> truncatedInteger(double number) {
    if (!std::isfinite(number)) {
        return std::nullopt;
    }
    const double truncated = std::trunc(number);
    // 2^63 is exact in a double; every double below it (and at or above -2^63) fits.
    constexpr double limit = 9223372036854775808.0;
    if (truncated < -limit || truncated >= limit) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(truncated);
}

/// The integer value of a JSON number (a decimal truncated toward zero, a boolean 0 or 1);
/// none for other kinds and for numbers outside the 64-bit range.
inline std::optional<std::int64_t> integerValue(const platform::core::JsonValue& value) {
    using Kind = platform::core::JsonValue::Kind;
    switch (value.kind()) {
        case Kind::integer:
            return value.asInteger();  // none above the signed range
        case Kind::floating:
            return truncatedInteger(*value.asDouble());
        case Kind::boolean:
            return *value.asBool() ? 1 : 0;
        default:
            return std::nullopt;
    }
}

}  // namespace riri::json_number
