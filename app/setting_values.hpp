#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/user_defaults.hpp"

// Reads of settings that may have been edited by hand or written by an older version: a
// value of the wrong kind reads as absent, never as a conversion of it.
namespace riri {

/// A number (integer or real); none when absent or of another kind.
std::optional<double> numberSetting(const platform::core::UserDefaults& defaults,
                                    const std::string& key);
/// A whole number (a finite real in range is truncated); none when absent or of another kind.
std::optional<std::int64_t> wholeNumberSetting(const platform::core::UserDefaults& defaults,
                                               const std::string& key);
/// A text; none when absent or of another kind.
std::optional<std::string> textSetting(const platform::core::UserDefaults& defaults,
                                       const std::string& key);
/// A flag (a number counts as true when not 0); false when absent or of another kind.
bool flagSetting(const platform::core::UserDefaults& defaults, const std::string& key);

}  // namespace riri
