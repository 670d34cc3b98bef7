#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::core {

/// One argument of formatText: a text, an integer or a double.
class FormatArg {
  public:
    using Value = std::variant<std::string, std::int64_t, double>;

    FormatArg(std::string text) : value_(std::move(text)) {}
    FormatArg(std::string_view text) : value_(std::string(text)) {}
    /// A null pointer reads "(null)", as a nil object would.
    FormatArg(const char* text) : value_(std::string(text != nullptr ? text : "(null)")) {}
    /// Any integer, flags included (0 or 1). Unsigned values above the signed 64-bit range are
    /// kept as their two's complement, which the unsigned directives print back unchanged.
    template <std::integral T>
    FormatArg(T integer) : value_(static_cast<std::int64_t>(integer)) {}
    FormatArg(double real) : value_(real) {}
    FormatArg(float real) : value_(static_cast<double>(real)) {}

    const Value& value() const { return value_; }

  private:
    Value value_;
};

/// Formats like printf in the C locale, with every directive checked against its argument:
/// - "%@" and "%s": a text; "%d", "%i", "%u", "%x", "%X", "%o" (any of the length modifiers
///   h, hh, l, ll, q, z, j, t): an integer; "%f", "%F", "%e", "%E", "%g", "%G" (optionally
///   with l or L): a double; "%%" is "%".
/// - Flags "-", "+", " ", "0", "#" (not with g or G), a width and a precision as in printf
///   (a text takes "-" and a width only); positional arguments "%2$@" count from 1.
/// - Unsigned directives print the integer's 64-bit two's complement; "%d" prints the whole
///   64-bit value whatever the length modifier.
/// A directive that is malformed or unsupported ("%c", "%n", "*" widths), whose argument
/// has another kind, or that has no argument left, stays in the result as written. An
/// argument of the wrong kind is still used up, so the directives after it keep theirs.
/// Surplus arguments are ignored. Nothing ever reaches printf unchecked.
std::string formatText(std::string_view format, const std::vector<FormatArg>& args);
std::string formatText(std::string_view format, std::initializer_list<FormatArg> args);
/// formatText's text, or none when any directive stays as written (malformed, of another
/// kind than its argument, or without one): a translated format that does not fit the
/// arguments it is given.
std::optional<std::string> formatTextStrictly(std::string_view format,
                                              const std::vector<FormatArg>& args);
/// formatText's text appended to `out`.
void appendFormattedText(std::string& out, std::string_view format,
                         std::initializer_list<FormatArg> args);

}  // namespace platform::core
