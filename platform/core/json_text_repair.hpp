#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::core {

/// JSON text with its bad characters mended so that it can be read: every byte that starts no
/// valid UTF-8 sequence becomes U+FFFD, and so does every "\u" escape of a surrogate that is
/// not half of a pair. None when the text has no such character (whatever else may be wrong
/// with it stays wrong).
std::optional<std::string> repairedJsonText(std::string_view json);

}  // namespace platform::core
