/*
 * Formats a 64-bit integer with ICU's NumberFormatter in the given locale, or the platform's
 * current one, and returns its UTF-8 text, or none when ICU fails or yields nothing.
 */
#include "platform/core/decimal_format.hpp"

#include <unicode/numberformatter.h>

#include "platform/core/platform_settings.hpp"

namespace platform::core {

std::optional<std::string> decimalText(std::int64_t value,
                                       const std::optional<std::string>& localeIdentifier) {
    // With no identifier given, the locale is read from the platform settings at each call.
    const std::string identifier =
        localeIdentifier.value_or(PlatformSettings::current().localeIdentifier);
    const icu::Locale locale = icu::Locale::createCanonical(identifier.c_str());
    UErrorCode status = U_ZERO_ERROR;
    const auto formatted = icu::number::NumberFormatter::withLocale(locale).formatInt(
        static_cast<int64_t>(value), status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    std::string text;
    formatted.toString(status).toUTF8String(text);
    if (U_FAILURE(status) || text.empty()) {
        return std::nullopt;
    }
    return text;
}

}  // namespace platform::core
