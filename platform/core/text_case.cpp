/*
 * Converts UTF-8 text to ICU's UTF-16 strings and back to change its case or to count its code
 * points; each call builds a fresh ICU string.
 */
#include "platform/core/text_case.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace platform::core {

namespace {

icu::UnicodeString unicodeOf(std::string_view text) {
    return icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string utf8Of(const icu::UnicodeString& unicode) {
    std::string result;
    unicode.toUTF8String(result);
    return result;
}

}  // namespace

std::string upperCasedText(std::string_view text) {
    auto unicode = unicodeOf(text);
    // Full case mapping may change the length, so the result is rebuilt from the mapped string and
    // not written over the input bytes.
    unicode.toUpper(icu::Locale::getRoot());
    return utf8Of(unicode);
}

std::string lowerCasedText(std::string_view text) {
    auto unicode = unicodeOf(text);
    unicode.toLower(icu::Locale::getRoot());
    return utf8Of(unicode);
}

std::size_t characterCount(std::string_view text) {
    // countChar32 counts a surrogate pair as one, so a character outside the BMP counts once and
    // not as two UTF-16 units.
    return static_cast<std::size_t>(unicodeOf(text).countChar32());
}

}  // namespace platform::core
