/*
 * Finds string literals in the application's C++ sources by scanning text, without a compiler.
 * readText and applicationSources supply the sorted files. withoutComments blanks comments while
 * keeping every offset and line break, so positions found later still map to the right lines.
 * stringLiterals and collectLiteralArguments then walk that text, skipping quoted spans with
 * quotedEnd and decoding each body with decodeLiteral. collectLiteralArguments files each key
 * under "file:line" in a Places map.
 */
#include "source_texts.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace riri::testing {

namespace fs = std::filesystem;

std::string readText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<fs::path> applicationSources(const fs::path& root) {
    std::vector<fs::path> files;
    // A folder missing from this list makes recursive_directory_iterator throw; sorting gives the
    // same file order on every filesystem.
    for (const char* folder : {"alerts", "app", "backend", "extensions", "hosts", "lists", "maps",
                               "model", "platform", "search", "tablet", "widget"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const auto extension = entry.path().extension();
            if (entry.is_regular_file() && (extension == ".cpp" || extension == ".hpp")) {
                files.push_back(entry.path());
            }
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

namespace {

/// The end of the literal or character constant opening at `start` (one past its quote).
std::size_t quotedEnd(std::string_view s, std::size_t start) {
    const char quote = s[start];
    std::size_t i = start + 1;
    // A backslash skips the character after it, so \" does not close the literal, and a line break
    // ends an unterminated one. For "a\"b" starting at 0, the scan stops at 5 and returns 6,
    // clamped to the text's size.
    while (i < s.size() && s[i] != quote && s[i] != '\n') {
        i += s[i] == '\\' ? 2U : 1U;
    }
    return std::min(i + 1, s.size());
}

bool isIdentifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

void appendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Lines are 1-based; the count stays true only because withoutComments keeps every line break.
int lineOf(std::string_view s, std::size_t offset) {
    return 1 + static_cast<int>(std::count(s.begin(), s.begin() + static_cast<long>(offset), '\n'));
}

}  // namespace

std::string withoutComments(std::string_view s) {
    std::string out(s);
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '"' || s[i] == '\'') {
            i = quotedEnd(s, i);
        } else if (s.substr(i, 2) == "//") {
            while (i < s.size() && s[i] != '\n') {
                out[i++] = ' ';
            }
        } else if (s.substr(i, 2) == "/*") {
            const std::size_t end = std::min(s.find("*/", i + 2), s.size() - 2) + 2;
            for (; i < end; ++i) {
                if (out[i] != '\n') {
                    out[i] = ' ';
                }
            }
        } else {
            ++i;
        }
    }
    return out;
}

std::string decodeLiteral(std::string_view body) {
    std::string out;
    for (std::size_t i = 0; i < body.size(); ++i) {
        // A lone backslash at the end of the body is kept as it is.
        if (body[i] != '\\' || i + 1 == body.size()) {
            out += body[i];
            continue;
        }
        const char c = body[++i];
        switch (c) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'u':
                appendUtf8(out, static_cast<unsigned>(
                                    std::stoul(std::string(body.substr(i + 1, 4)), nullptr, 16)));
                i += 4;
                break;
            case 'x': {
                std::size_t digits = 0;
                // \x takes every hex digit that follows, and the value is cut to one char.
                while (i + 1 + digits < body.size() &&
                       std::isxdigit(static_cast<unsigned char>(body[i + 1 + digits])) != 0) {
                    ++digits;
                }
                out += static_cast<char>(
                    std::stoul(std::string(body.substr(i + 1, digits)), nullptr, 16));
                i += digits;
                break;
            }
            // Any other escaped character, such as a quote or a backslash, is kept as itself.
            default:
                out += c;
        }
    }
    return out;
}

void collectLiteralArguments(std::string_view s, std::string_view function, const std::string& file,
                             Places& keys) {
    for (std::size_t at = s.find(function); at != std::string_view::npos;
         at = s.find(function, at + 1)) {
        // A preceding identifier character means the match ends a longer name, such as
        // timeIntervalWithStartDate_localized; a match after :: passes.
        if (at > 0 && isIdentifierChar(s[at - 1])) {
            continue;
        }
        std::size_t i = at + function.size();
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])) != 0) {
            ++i;
        }
        if (i >= s.size() || s[i] != '(') {
            continue;
        }
        int depth = 0;
        std::string pending;
        bool inLiteral = false;
        auto flush = [&] {
            if (inLiteral) {
                keys[pending].insert(file + ":" + std::to_string(lineOf(s, at)));
            }
            pending.clear();
            inLiteral = false;
        };
        for (; i < s.size(); ++i) {
            const char c = s[i];
            if (c == '"' || c == '\'') {
                const std::size_t end = quotedEnd(s, i);
                // Only literals directly inside the call count; lookup("not a key") sits at depth
                // 2 and is skipped.
                if (c == '"' && depth == 1) {
                    pending += decodeLiteral(s.substr(i + 1, end - i - 2));
                    inLiteral = true;
                }
                // One before the end, because the loop's ++i steps past the closing quote.
                i = end - 1;
                continue;
            }
            if (std::isspace(static_cast<unsigned char>(c)) != 0) {
                continue;
            }
            flush();
            if (c == '(') {
                ++depth;
            } else if (c == ')' && --depth == 0) {
                break;
            }
        }
    }
}

std::vector<std::string> stringLiterals(std::string_view s) {
    const std::string code = withoutComments(s);
    std::vector<std::string> literals;
    for (std::size_t i = 0; i < code.size(); ++i) {
        // Character constants are skipped, so '"' does not open a literal.
        if (code[i] == '\'') {
            i = quotedEnd(code, i) - 1;
        } else if (code[i] == '"') {
            const std::size_t end = quotedEnd(code, i);
            // The body leaves out both quotes, hence the length end - i - 2.
            literals.push_back(decodeLiteral(std::string_view(code).substr(i + 1, end - i - 2)));
            i = end - 1;
        }
    }
    return literals;
}

}  // namespace riri::testing
