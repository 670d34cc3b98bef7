#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform::core {

/// How deeply JSON from outside may nest. Copies, comparisons and dumps of a parsed value
/// recurse once per level, so a deeper document could overflow the stack; real documents
/// of ours nest a handful of levels.
inline constexpr std::size_t kMaxJsonDepth = 512;

/// Parses JSON text from outside (files, pipes, replies of other processes); none when it is
/// not one JSON value or nests deeper than `maxDepth`, with the reason in `error` when given.
std::optional<nlohmann::json> parseBoundedJson(std::string_view text, std::string* error = nullptr,
                                               std::size_t maxDepth = kMaxJsonDepth);

}  // namespace platform::core
