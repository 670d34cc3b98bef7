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
/// The object is walked once for the record's keys; each read returns whether it succeeded,
/// so a record reads as one && chain.
class OverlayPropertyReader {
  public:
    using KeySet = platform::core::JsonValue::KeySet;

    /// `keys` holds every key the record reads.
    OverlayPropertyReader(const platform::core::JsonValue& object, const KeySet& keys);

    bool isObject() const { return isObject_; }

    bool read(std::string_view key, std::string& out) const;
    bool read(std::string_view key, std::optional<std::string>& out) const;
    bool read(std::string_view key, std::int64_t& out) const;
    bool read(std::string_view key, std::optional<std::int64_t>& out) const;
    bool read(std::string_view key, double& out) const;
    bool read(std::string_view key, std::optional<double>& out) const;

  private:
    using Scalar = platform::core::JsonValue::Scalar;
    /// The value under `key`; none when absent or null.
    std::optional<Scalar> present(std::string_view key) const;

    const KeySet& keys_;
    platform::core::JsonValue::KeyedScalars found_;
    bool isObject_;
};

}  // namespace riri
