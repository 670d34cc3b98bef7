/*
 * Small shared helpers: a locked random integer in a closed range, and the two-letter language
 * code the app supports, with "en" as the fallback.
 */
#include "model/value_helpers.hpp"

#include <array>
#include <mutex>
#include <random>
#include <string_view>
#include <utility>

#include "platform/core/platform_settings.hpp"

namespace riri {

int randomInteger(int lower, int upper) {
    if (lower > upper) {
        std::swap(lower, upper);
    }
    // One engine is seeded once for the process. The mutex serialises its use, since concurrent
    // calls would otherwise share mt19937 state.
    static std::mutex mutex;
    static std::mt19937 engine{std::random_device{}()};
    std::uniform_int_distribution<int> distribution(lower, upper);
    std::lock_guard lock(mutex);
    return distribution(engine);
}

std::string supportedLanguageCode() {
    static constexpr std::array<std::string_view, 17> kSupported = {
        "en", "it", "es", "fr", "id", "el", "de", "jp", "ru",
        "tr", "nl", "ro", "hu", "zh", "pt", "ko", "hr"};
    const auto languages = platform::core::PlatformSettings::current().preferredLanguages;
    if (languages.empty()) {
        return "en";
    }
    // substr keeps up to two characters: "it-IT" gives "it", while "ja-JP" gives "ja", which the
    // list lacks, so the result is "en".
    const std::string prefix = languages.front().substr(0, 2);
    for (std::string_view code : kSupported) {
        if (prefix == code) {
            return prefix;
        }
    }
    return "en";
}

}  // namespace riri
