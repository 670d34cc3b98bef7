/*
 * Validates territory codes from intents against three shapes before they reach a request path.
 */
#include "extensions/quendor/territory_code.hpp"

#include <algorithm>

namespace riri {

namespace {

bool isCodeCharacters(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

}  // namespace

bool isAcceptableTerritoryCode(std::string_view code) {
    if (!code.empty() && code.front() == '@') {
        code.remove_prefix(1);
        return code.size() == 2 && isCodeCharacters(code);
    }
    if (code.size() == 2) {
        return isCodeCharacters(code);
    }
    // A length of 4 to 6 with a dash third leaves one to three code characters after it. So
    // "IT-RM" passes, "IT-" is too short and "IT-ROMA" is too long.
    if (code.size() >= 4 && code.size() <= 6 && code[2] == '-') {
        return isCodeCharacters(code.substr(0, 2)) && isCodeCharacters(code.substr(3));
    }
    return false;
}

}  // namespace riri
