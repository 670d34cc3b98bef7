#include "app/setting_values.hpp"

namespace riri {

using platform::core::PlistValue;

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
    const auto value = defaults.object(key);
    if (!value) {
        return std::nullopt;
    }
    if (const auto* text = value->get<std::string>()) {
        return *text;
    }
    return std::nullopt;
}

bool flagSetting(const platform::core::UserDefaults& defaults, const std::string& key) {
    const auto value = defaults.object(key);
    if (!value) {
        return false;
    }
    if (const auto* flag = value->get<bool>()) {
        return *flag;
    }
    if (const auto* whole = value->get<std::int64_t>()) {
        return *whole != 0;
    }
    if (const auto* real = value->get<double>()) {
        return *real != 0.0;
    }
    return false;
}

}  // namespace riri
