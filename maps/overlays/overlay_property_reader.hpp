#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/json_value.hpp"

namespace riri {

/// Reads the "properties" object of an overlay feature into a record, strictly: keys match
/// exactly; a required key must be present with a non-null value of its type; an optional key
/// may be absent or null; a value of the wrong type fails the record. Integers are integral
/// numbers within the 64-bit signed range (5.0 counts, 5.5 does not).
///
/// Each read returns whether it succeeded, so a record reads as one && chain.
class OverlayPropertyReader {
  public:
    explicit OverlayPropertyReader(const platform::core::JsonValue& object) : object_(object) {}

    bool isObject() const { return object_.isObject(); }

    bool read(std::string_view key, std::string& out) const;
    bool read(std::string_view key, std::optional<std::string>& out) const;
    bool read(std::string_view key, std::int64_t& out) const;
    bool read(std::string_view key, std::optional<std::int64_t>& out) const;
    bool read(std::string_view key, double& out) const;
    bool read(std::string_view key, std::optional<double>& out) const;

  private:
    /// The value under `key`; none when absent or null.
    std::optional<platform::core::JsonValue> present(std::string_view key) const;

    const platform::core::JsonValue& object_;
};

}  // namespace riri
