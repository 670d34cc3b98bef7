/*
 * Parses JSON from outside in two passes. A cheap scan of bracket nesting first refuses text
 * nested past the limit, so neither the nlohmann parser nor later recursive uses of the value see
 * it. Parse errors come back as text in `error` rather than as exceptions.
 */
#include "platform/core/bounded_json.hpp"

#include <algorithm>

namespace platform::core {

namespace {

/// The deepest nesting of arrays and objects, counted outside strings, stopping once past
/// `limit`. Exact for well-formed text; the parser judges the rest.
std::size_t nestingDepth(std::string_view text, std::size_t limit) {
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool inString = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (inString) {
            if (c == '\\') {
                // Skipping the escaped character keeps \" from ending the string.
                ++at;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            // Returning as soon as the limit is passed keeps the scan short on hostile input. For
            // example, with limit 2, "[[[[" returns 3 at the third bracket.
            if (deepest > limit) {
                return deepest;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

}  // namespace

std::optional<nlohmann::json> parseBoundedJson(std::string_view text, std::string* error,
                                               std::size_t maxDepth) {
    if (nestingDepth(text, maxDepth) > maxDepth) {
        if (error != nullptr) {
            *error = "nested deeper than " + std::to_string(maxDepth) + " levels";
        }
        return std::nullopt;
    }
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& failure) {
        if (error != nullptr) {
            *error = failure.what();
        }
        return std::nullopt;
    }
}

}  // namespace platform::core
