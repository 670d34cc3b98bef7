/*
 * Rewrites an agency's place text into a form fit for speech. placeLanguageCode maps an agency
 * code to a two-letter language. formatPlaceName tries two patterns through wholeMatch and puts
 * the name after a distance or compass phrase from directionPhrase. wholeMatch compiles its ICU
 * pattern anew on every call and returns the first three groups. The only shared data is a
 * constant table.
 */
#include "model/place_speech.hpp"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <array>
#include <memory>
#include <utility>

namespace riri {

namespace {

// An exact, case-sensitive lookup among the eight compass points. Any other letters, such as
// "NNW", give none, so the caller can choose a fallback.
std::optional<std::string> directionPhrase(const std::string& letters) {
    static const std::array<std::pair<const char*, const char*>, 8> phrases{{
        {"N", "a nord di "},
        {"NE", "ad nordest di "},
        {"E", "ad est di "},
        {"SE", "ad sudest di "},
        {"S", "a sud di "},
        {"SW", "ad sudovest di "},
        {"W", "ad ovest di "},
        {"NW", "ad nordovest di "},
    }};
    for (const auto& [key, phrase] : phrases) {
        if (letters == key) {
            return std::string(phrase);
        }
    }
    return std::nullopt;
}

/// The groups of a whole-text match of `pattern`; none when it does not match or does not
/// compile.
std::optional<std::array<std::string, 4>> wholeMatch(const char* pattern, std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(pattern), 0, status));
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    const auto input = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(input, status));
    // matches() requires the whole text to match, not just a part of it. The status is checked
    // again afterwards because matches() can fail while running.
    if (U_FAILURE(status) || !matcher->matches(status) || U_FAILURE(status)) {
        return std::nullopt;
    }
    std::array<std::string, 4> groups;
    // Groups 1 to 3 fill slots 1 to 3, and slot 0 stays empty (callers bind it as `all`). A
    // pattern with fewer groups leaves the later slots empty.
    for (int32_t group = 1; group <= matcher->groupCount() && group < 4; ++group) {
        matcher->group(group, status).toUTF8String(groups[static_cast<std::size_t>(group)]);
    }
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return groups;
}

}  // namespace

// Codes are compared exactly, so "INGV" gives "en".
std::string placeLanguageCode(std::string_view agency) {
    if (agency == "ingv") {
        return "it";
    }
    if (agency == "ceic" || agency == "cedc") {
        return "zh";
    }
    if (agency == "csn" || agency == "ineter" || agency == "ssn" || agency == "funvisis" ||
        agency == "inpres") {
        return "es";
    }
    if (agency == "zamg") {
        return "de";
    }
    if (agency == "kma") {
        return "ko";
    }
    return "en";
}

std::optional<std::string> formatPlaceName(std::string_view place) {
    // "Norcia (PG), 5 km NW" gives name "Norcia", kilometres "5" and letters "NW", which becomes
    // "5 km ad nordovest di Norcia". Letters with no phrase are kept followed by a blank: "5 km
    // NNW Norcia".
    if (auto distance = wholeMatch("^(.+) \\([A-Z][A-Z]\\), (\\d+) km ([A-Z]+)$", place)) {
        const auto& [all, name, kilometres, letters] = *distance;
        (void)all;
        return kilometres + " km " + directionPhrase(letters).value_or(letters + " ") + name;
    }
    // One or two capital letters, a blank, then the name and a two-letter code in parentheses. "N
    // Roma (RM)" becomes "a nord di Roma". Letters with no phrase fall through to none.
    if (auto direction = wholeMatch("^([A-Z]{1,2}) (.+) \\([A-Z][A-Z]\\)$", place)) {
        const auto& [all, letters, name, unused] = *direction;
        (void)all;
        (void)unused;
        if (auto phrase = directionPhrase(letters)) {
            return *phrase + name;
        }
    }
    return std::nullopt;
}

}  // namespace riri
