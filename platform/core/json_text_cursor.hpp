#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace platform::core {

/// The four characters JSON allows between tokens.
constexpr bool isJsonSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

/// Walks JSON text by its brackets and strings alone, without reading its values: enough to
/// find or cut out one value before (or instead of) a parse.
class JsonTextCursor {
  public:
    static constexpr std::size_t kMalformed = std::string_view::npos;

    explicit JsonTextCursor(std::string_view text) : text_(text) {}

    std::size_t skipSpace(std::size_t at) const;
    /// Past the end of the value that starts at `at`: its closing quote or bracket, or, for a
    /// bare word or number, the first space, "," or closing bracket after it. kMalformed when
    /// the text ends first. With `depth` 1, `at` lies inside an array or object, and the end
    /// is past the bracket that closes it.
    std::size_t valueEnd(std::size_t at, int depth = 0) const;

    char at(std::size_t position) const { return position < text_.size() ? text_[position] : '\0'; }
    std::string_view slice(std::size_t from, std::size_t to) const {
        return text_.substr(from, to - from);
    }
    std::size_t size() const { return text_.size(); }

  private:
    /// Where the text whose contents start at `at` closes: its closing quote; kMalformed when
    /// it never does.
    std::size_t closingQuote(std::size_t at) const;

    std::string_view text_;
};

/// Where the value of the first member `key` of the object that is the whole text starts;
/// none when the text is no object, has no such member (a key written with escapes is not
/// recognised), or its brackets and strings do not form members up to that one.
std::optional<std::size_t> topLevelMemberStart(std::string_view json, std::string_view key);

}  // namespace platform::core
