/*
 * Formats a float or double as the shortest decimal text that reads back as the same value, always
 * with a point. The value is first written in scientific form to learn its decimal exponent, and
 * that exponent decides between keeping the scientific form and writing the fixed form.
 */
#include "platform/core/number_text.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace platform::core {

namespace {

template <class T>
std::string shortestText(T value, T exponentAbove) {
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    if (value == T{0}) {
        return std::signbit(value) ? "-0.0" : "0.0";
    }
    std::array<char, 64> buffer{};
    // The decimal exponent of the shortest digits decides the form, not the binary value:
    // 0.0001f is slightly below 1e-4 as a float but its shortest digits are "1e-04".
    auto scientific = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::scientific);
    std::string_view sci(buffer.data(), static_cast<std::size_t>(scientific.ptr - buffer.data()));
    int exponent = 0;
    // The exponent follows the 'e' with a sign, as in 1.2e+01 for 12; the '+' is dropped because
    // from_chars accepts only a '-'.
    if (auto e = sci.find('e'); e != std::string_view::npos) {
        std::string_view digits = sci.substr(e + 1);
        if (!digits.empty() && digits.front() == '+') {
            digits.remove_prefix(1);
        }
        std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
    }
    // For 12 the exponent is 1, so the fixed form is written next; 1e-05 gives -5 and stays
    // scientific.
    if (exponent < -4 || std::fabs(value) > exponentAbove) {
        return std::string(sci);
    }
    auto fixed = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                               std::chars_format::fixed);
    std::string text(buffer.data(), fixed.ptr);
    // The fixed form of a whole number has no point: 12 is written as 12 and becomes 12.0.
    if (text.find('.') == std::string::npos) {
        text += ".0";
    }
    return text;
}

}  // namespace

std::string shortestDecimalText(double value) {
    return shortestText(value, 9007199254740992.0);  // 2^53
}

std::string shortestDecimalText(float value) {
    return shortestText(value, 16777216.0F);  // 2^24
}

}  // namespace platform::core
