/*
 * Thin wrappers over ICU locale data: the list of ISO country codes, a region's name in a given
 * language, and NFC normalisation with an ordering built on it.
 */
#include "platform/core/region_names.hpp"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace platform::core {

std::vector<std::string> isoCountryCodes() {
    std::vector<std::string> codes;
    // ICU ends the code list with a null pointer.
    for (const char* const* code = icu::Locale::getISOCountries(); *code != nullptr; ++code) {
        codes.emplace_back(*code);
    }
    return codes;
}

std::optional<std::string> localizedRegionName(std::string_view regionCode,
                                               std::string_view localeIdentifier) {
    // An empty code is refused before ICU is asked.
    if (regionCode.empty()) {
        return std::nullopt;
    }
    const std::string code(regionCode);
    // A locale with an empty language and only the region, so that ICU names the region itself.
    const icu::Locale region("", code.c_str());
    const icu::Locale display(std::string(localeIdentifier).c_str());
    icu::UnicodeString name;
    region.getDisplayCountry(display, name);
    std::string text;
    name.toUTF8String(text);
    // ICU answers the code itself where it has no name.
    if (text.empty() || text == code) {
        return std::nullopt;
    }
    return text;
}

std::string normalizedNFC(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    const auto source = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // Without an NFC instance, the text is only re-encoded from UTF-16, which still replaces
    // invalid sequences.
    if (U_FAILURE(status)) {
        std::string same;
        source.toUTF8String(same);
        return same;
    }
    icu::UnicodeString composed = nfc->normalize(source, status);
    std::string result;
    (U_FAILURE(status) ? source : composed).toUTF8String(result);
    return result;
}

bool codePointLessNFC(std::string_view a, std::string_view b) {
    // UTF-8 byte order is code-point order.
    return normalizedNFC(a) < normalizedNFC(b);
}

}  // namespace platform::core
