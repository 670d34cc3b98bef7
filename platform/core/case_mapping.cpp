/*
 * Upper-cases UTF-8 text by the rules of the current platform locale: it converts the text to ICU
 * UTF-16, applies ICU's locale-aware toUpper and converts the result back to UTF-8.
 */
#include "platform/core/case_mapping.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "platform/core/platform_settings.hpp"

namespace platform::core {

std::string uppercased(std::string_view text) {
    const icu::Locale locale(PlatformSettings::current().localeIdentifier.c_str());
    auto unicode = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    unicode.toUpper(locale);
    std::string result;
    unicode.toUTF8String(result);
    return result;
}

}  // namespace platform::core
