/*
 * Formats printf-style texts with FormatArg values. appendFormattedText copies the literal
 * stretches of the format and hands each directive to parseDirective; kindFor then checks that the
 * flags and length suit the conversion, and appendPadded, appendInteger or appendReal writes it. A
 * directive that is malformed, unsupported, out of range or given the wrong type of argument is
 * copied as written and clears `matched`; formatText ignores that flag and formatTextStrictly
 * returns none. Length modifiers are only checked, never used: integers are always formatted as
 * 64-bit values and reals as doubles.
 */
#include "platform/core/text_format.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>

namespace platform::core {

namespace {

// Larger widths and precisions are refused rather than allocating without bound.
constexpr int kMaxWidth = 4096;
// A fixed real near the largest double has 309 integer digits; with the point and 400 fraction
// digits that makes 710 characters, within appendReal's 768-byte buffer.
constexpr int kMaxPrecision = 400;

struct Directive {
    std::optional<int> position;  // 1-based
    bool leftAlign = false;
    bool plus = false;
    bool space = false;
    bool zero = false;
    bool alternate = false;
    int width = 0;
    std::optional<int> precision;
    // A view into the format text, so a Directive must not outlive the format it was parsed from.
    std::string_view length;
    char conversion = '\0';
};

// The argument type a conversion needs; it must match the FormatArg's alternative exactly, with no
// conversion between integers and reals.
enum class ArgKind { text, integer, real };

/// Reads a non-negative decimal number; none when it is too large.
std::optional<int> readNumber(std::string_view text, std::size_t& index, int limit) {
    int value = 0;
    while (index < text.size() && text[index] >= '0' && text[index] <= '9') {
        value = value * 10 + (text[index] - '0');
        // Checked after each digit, so the value never goes past limit * 10 + 9 and cannot
        // overflow; with limit 4096, "5000" fails at its fourth digit. No digits at all gives 0
        // with `index` unmoved, so an absent width reads as 0.
        if (value > limit) {
            return std::nullopt;
        }
        ++index;
    }
    return value;
}

/// Parses the directive that starts at format[start] == '%'; `end` receives the index after
/// it. None when it is malformed or unsupported.
std::optional<Directive> parseDirective(std::string_view format, std::size_t start,
                                        std::size_t& end) {
    Directive directive;
    std::size_t i = start + 1;
    auto isDigit = [&](std::size_t at) {
        return at < format.size() && format[at] >= '0' && format[at] <= '9';
    };
    // A failure before the conversion leaves `end` just past the '%', so only the '%' is echoed
    // and the rest of the directive follows as plain text; "%99999d" still comes out unchanged.
    end = i;
    // Positional argument: digits followed by '$' (a leading '0' is a flag, not a position).
    if (isDigit(i) && format[i] != '0') {
        std::size_t j = i;
        auto number = readNumber(format, j, kMaxWidth);
        // Digits without a '$' are not a position; `i` stays put and they are read again as the
        // width, so "%5d" has width 5. Since the first digit is not '0', a position read here is
        // at least 1.
        if (number && j < format.size() && format[j] == '$') {
            directive.position = *number;
            i = j + 1;
        }
    }
    // Flags may come in any order and repeat; "%-0-5d" sets leftAlign and zero.
    for (; i < format.size(); ++i) {
        char c = format[i];
        if (c == '-') {
            directive.leftAlign = true;
        } else if (c == '+') {
            directive.plus = true;
        } else if (c == ' ') {
            directive.space = true;
        } else if (c == '0') {
            directive.zero = true;
        } else if (c == '#') {
            directive.alternate = true;
        } else {
            break;
        }
    }
    auto width = readNumber(format, i, kMaxWidth);
    if (!width) {
        return std::nullopt;
    }
    directive.width = *width;
    // A '.' with no digits gives precision 0, as in printf: "%.f" of 3.7 writes "4".
    if (i < format.size() && format[i] == '.') {
        ++i;
        auto precision = readNumber(format, i, kMaxPrecision);
        if (!precision) {
            return std::nullopt;
        }
        directive.precision = *precision;
    }
    std::size_t lengthStart = i;
    // Length letters are taken greedily in any mix and only checked afterwards against kLengths,
    // so "lh" is gathered and then refused.
    while (i < format.size() &&
           std::string_view("hlqLzjt").find(format[i]) != std::string_view::npos) {
        ++i;
    }
    directive.length = format.substr(lengthStart, i - lengthStart);
    // A format ending inside a directive, such as a trailing "%5", has no conversion and is
    // refused.
    if (i >= format.size()) {
        return std::nullopt;
    }
    directive.conversion = format[i];
    end = i + 1;
    static constexpr std::array<std::string_view, 10> kLengths{"",  "h", "hh", "l", "ll",
                                                               "q", "L", "z",  "j", "t"};
    if (std::find(kLengths.begin(), kLengths.end(), directive.length) == kLengths.end()) {
        return std::nullopt;
    }
    return directive;
}

std::optional<ArgKind> kindFor(const Directive& directive) {
    switch (directive.conversion) {
        case '@':
        case 's':
            // A text takes only a width and '-': precision is refused, so texts are never cut
            // short.
            if (!directive.length.empty() || directive.precision || directive.plus ||
                directive.space || directive.zero || directive.alternate) {
                return std::nullopt;
            }
            return ArgKind::text;
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            if (directive.length == "L") {
                return std::nullopt;
            }
            return ArgKind::integer;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
            // '#' on g and G is refused because the alternate step in appendReal only adds a
            // missing point and cannot keep trailing zeros.
            if (!(directive.length.empty() || directive.length == "l" || directive.length == "L")) {
                return std::nullopt;
            }
            if (directive.alternate &&
                (directive.conversion == 'g' || directive.conversion == 'G')) {
                return std::nullopt;
            }
            return ArgKind::real;
        default:
            return std::nullopt;
    }
}

std::size_t displayLength(std::string_view text) {
    // Counts code points, so that padding lines up for accented texts.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx); "é", bytes C3 A9,
        // counts as 1.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

/// Appends `prefix + body` padded to the width; zero padding goes between them.
void appendPadded(std::string& out, const Directive& directive, std::string_view prefix,
                  std::string_view body, bool zeroPad) {
    const auto width = static_cast<std::size_t>(directive.width);
    // With no width nothing is padded, so the counting is skipped.
    const std::size_t length = width == 0 ? 0 : displayLength(prefix) + displayLength(body);
    // A text longer than the width is never cut; it just gets no fill.
    const std::size_t fill = length < width ? width - length : 0;
    if (directive.leftAlign) {
        out.append(prefix).append(body).append(fill, ' ');
    } else if (zeroPad) {
        // Zero fill goes after the sign or "0x": -42 with "%05d" writes "-0042".
        out.append(prefix).append(fill, '0').append(body);
    } else {
        out.append(fill, ' ').append(prefix).append(body);
    }
}

void appendInteger(std::string& out, const Directive& directive, std::int64_t value) {
    char conversion = directive.conversion;
    bool isSigned = conversion == 'd' || conversion == 'i';
    bool negative = isSigned && value < 0;
    // For u, x and o a negative value keeps its two's-complement bits: -1 with "%x" writes
    // "ffffffffffffffff".
    auto magnitude = static_cast<std::uint64_t>(value);
    if (negative) {
        // Negating in unsigned arithmetic also covers the smallest int64: its magnitude 2^63
        // prints as "9223372036854775808".
        magnitude = std::uint64_t{0} - magnitude;
    }
    int base = conversion == 'x' || conversion == 'X' ? 16 : conversion == 'o' ? 8 : 10;
    // 32 bytes hold the longest 64-bit text, 22 octal digits.
    std::array<char, 32> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, base);
    std::string digits(buffer.data(), result.ptr);
    if (conversion == 'X') {
        std::transform(digits.begin(), digits.end(), digits.begin(),
                       [](char c) { return c >= 'a' && c <= 'f' ? static_cast<char>(c - 32) : c; });
    }
    if (directive.precision) {
        auto precision = static_cast<std::size_t>(*directive.precision);
        // As in printf, precision 0 with the value 0 prints no digits; precision is otherwise a
        // minimum digit count, "%.3d" of 7 giving "007".
        if (precision == 0 && magnitude == 0) {
            digits.clear();
        } else if (digits.size() < precision) {
            digits.insert(0, precision - digits.size(), '0');
        }
    }
    std::string prefix;
    if (negative) {
        prefix = "-";
    } else if (isSigned && directive.plus) {
        prefix = "+";
    } else if (isSigned && directive.space) {
        prefix = " ";
    }
    if (directive.alternate) {
        // '#' with 'o' makes sure of a leading 0, which also turns the empty text of zero at
        // precision 0 into "0".
        if (conversion == 'o' && (digits.empty() || digits.front() != '0')) {
            digits.insert(0, "0");
        } else if ((conversion == 'x' || conversion == 'X') && magnitude != 0) {
            prefix += conversion == 'x' ? "0x" : "0X";
        }
    }
    // A precision turns the '0' flag off for integers: "%05.2d" of 3 writes "   03".
    bool zeroPad = directive.zero && !directive.leftAlign && !directive.precision;
    appendPadded(out, directive, prefix, digits, zeroPad);
}

void appendReal(std::string& out, const Directive& directive, double value) {
    char conversion = directive.conversion;
    bool upper = conversion == 'F' || conversion == 'E' || conversion == 'G';
    // signbit gives -0.0 and a negative NaN a '-' too.
    bool negative = std::signbit(value);
    std::string_view prefix = negative ? "-" : directive.plus ? "+" : directive.space ? " " : "";
    bool finite = std::isfinite(value);
    if (!finite) {
        std::string_view body =
            std::isnan(value) ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf");
        // Infinity and NaN are padded with spaces even under '0': "%05f" of infinity writes "
        // inf".
        appendPadded(out, directive, prefix, body, false);
        return;
    }
    std::string body;
    {
        int precision = directive.precision.value_or(6);
        std::chars_format format = std::chars_format::fixed;
        if (conversion == 'e' || conversion == 'E') {
            format = std::chars_format::scientific;
        } else if (conversion == 'g' || conversion == 'G') {
            // The general format with a precision follows %g, dropping trailing zeros and choosing
            // fixed or exponent form.
            format = std::chars_format::general;
        }
        // Room for 308 integer digits, the fraction and an exponent.
        std::array<char, 768> buffer;
        // The magnitude is formatted, since the sign is already in `prefix`.
        auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                    format, precision);
        body.assign(buffer.data(), result.ptr);
        // '#' adds a point when there is none: "%#.0f" of 3 writes "3." and "%#.0e" writes
        // "3.e+00".
        if (directive.alternate && body.find('.') == std::string::npos) {
            auto exponent = body.find('e');
            body.insert(exponent == std::string::npos ? body.size() : exponent, ".");
        }
    }
    if (upper) {
        // Also upper-cases the exponent letter: "%E" writes "1.000000E+10".
        std::transform(body.begin(), body.end(), body.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
    }
    // Unlike integers, a precision does not turn off zero padding for reals.
    bool zeroPad = directive.zero && !directive.leftAlign;
    appendPadded(out, directive, prefix, body, zeroPad);
}

/// Formats into `output`; `matched` becomes false when any directive stays as written.
void appendFormattedText(std::string& output, std::string_view format, const FormatArg* args,
                         std::size_t argCount, bool& matched) {
    // Counts only directives without a position, so "%2$s %s" with "a", "b" writes "b a".
    std::size_t nextSequential = 0;
    std::size_t i = 0;
    while (i < format.size()) {
        std::size_t percent = format.find('%', i);
        if (percent == std::string_view::npos) {
            output.append(format.substr(i));
            break;
        }
        output.append(format.substr(i, percent - i));
        // "%%" writes one '%' and takes no argument.
        if (percent + 1 < format.size() && format[percent + 1] == '%') {
            output += '%';
            i = percent + 2;
            continue;
        }
        std::size_t end = percent + 1;
        auto directive = parseDirective(format, percent, end);
        std::string_view written = format.substr(percent, end - percent);
        i = end;
        // An unsupported directive returns before an argument index is taken, so it uses up no
        // argument; a type mismatch below does use one.
        auto kind = directive ? kindFor(*directive) : std::nullopt;
        if (!kind) {
            output.append(written);
            matched = false;
            continue;
        }
        std::size_t index = 0;
        if (directive->position) {
            if (*directive->position == 0) {
                output.append(written);
                matched = false;
                continue;
            }
            index = static_cast<std::size_t>(*directive->position - 1);
        } else {
            index = nextSequential++;
        }
        // A missing argument leaves the directive as written.
        if (index >= argCount) {
            output.append(written);
            matched = false;
            continue;
        }
        const auto& value = args[index].value();
        // The argument must hold the alternative that the conversion needs: "%d" given a double is
        // echoed.
        if (*kind == ArgKind::text && std::holds_alternative<std::string>(value)) {
            appendPadded(output, *directive, "", std::get<std::string>(value), false);
        } else if (*kind == ArgKind::integer && std::holds_alternative<std::int64_t>(value)) {
            appendInteger(output, *directive, std::get<std::int64_t>(value));
        } else if (*kind == ArgKind::real && std::holds_alternative<double>(value)) {
            appendReal(output, *directive, std::get<double>(value));
        } else {
            output.append(written);
            matched = false;
        }
    }
}

}  // namespace

std::string formatText(std::string_view format, const std::vector<FormatArg>& args) {
    std::string output;
    // The format's length is only a first guess; the text grows past it as needed.
    output.reserve(format.size());
    bool matched = true;
    appendFormattedText(output, format, args.data(), args.size(), matched);
    return output;
}

std::string formatText(std::string_view format, std::initializer_list<FormatArg> args) {
    std::string output;
    output.reserve(format.size());
    bool matched = true;
    appendFormattedText(output, format, args.begin(), args.size(), matched);
    return output;
}

std::optional<std::string> formatTextStrictly(std::string_view format,
                                              const std::vector<FormatArg>& args) {
    std::string output;
    output.reserve(format.size());
    bool matched = true;
    appendFormattedText(output, format, args.data(), args.size(), matched);
    // Any unmatched directive fails the whole text, even if the rest formatted.
    if (!matched) {
        return std::nullopt;
    }
    return output;
}

void appendFormattedText(std::string& out, std::string_view format,
                         std::initializer_list<FormatArg> args) {
    bool matched = true;
    // Appends to `out` as it is, and the caller does not learn whether every directive matched.
    appendFormattedText(out, format, args.begin(), args.size(), matched);
}

}  // namespace platform::core
