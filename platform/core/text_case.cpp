#include "platform/core/text_case.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace platform::core {

std::string upperCasedText(std::string_view text) {
    auto unicode = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    unicode.toUpper(icu::Locale::getRoot());
    std::string result;
    unicode.toUTF8String(result);
    return result;
}

}  // namespace platform::core
