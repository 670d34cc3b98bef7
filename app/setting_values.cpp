#include "app/setting_values.hpp"

namespace riri {

std::optional<double> numberSetting(const platform::core::UserDefaults& defaults,
                                    const std::string& key) {
    const auto value = defaults.object(key);
    return value ? platform::core::plistNumber(*value) : std::nullopt;
}

std::optional<std::int64_t> wholeNumberSetting(const platform::core::UserDefaults& defaults,
                                               const std::string& key) {
    const auto value = defaults.object(key);
    return value ? platform::core::plistWholeNumber(*value) : std::nullopt;
}

std::optional<std::string> textSetting(const platform::core::UserDefaults& defaults,
                                       const std::string& key) {
    return defaults.string(key);  // a value of another kind reads as none
}

bool flagSetting(const platform::core::UserDefaults& defaults, const std::string& key) {
    return defaults.boolean(key);  // a number is true when not 0; other kinds are false
}

}  // namespace riri
