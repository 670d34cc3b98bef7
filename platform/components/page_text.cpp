/*
 * Reads an HTML page with one forward scan and no HTML engine. Text between tags goes to the body,
 * or to the title while between <title> and </title>. Comments are skipped whole, and script and
 * style contents are jumped over to their closing tag. Anchor tags give their href, resolved
 * against the base. Block-like tags add a space so words on either side stay apart. Entities are
 * decoded and white space collapsed only at the end, on the gathered text.
 */
#include "platform/components/page_text.hpp"

#include <algorithm>

#include "platform/core/ascii_text.hpp"

namespace platform::components {

namespace {

/// The position of `needle` in `text` from `from`, ignoring ASCII case; npos when absent.
std::size_t findNoCase(std::string_view text, std::string_view needle, std::size_t from = 0) {
    // An empty needle gives npos, so attribute() with an empty name finds nothing rather than
    // matching everywhere.
    if (needle.empty() || text.size() < needle.size()) {
        return std::string_view::npos;
    }
    // The bound keeps each compare inside text; a `from` past the last possible start skips the
    // loop and gives npos.
    for (std::size_t i = from; i + needle.size() <= text.size(); ++i) {
        bool same = true;
        for (std::size_t j = 0; j < needle.size() && same; ++j) {
            same = core::asciiLowercase(text[i + j]) == core::asciiLowercase(needle[j]);
        }
        if (same) {
            return i;
        }
    }
    return std::string_view::npos;
}

// Only the listed entities are replaced and any other '&' is copied as is. The scan resumes after
// a replacement, so "&amp;lt;" gives "&lt;", not "<".
std::string decodeEntities(std::string_view text) {
    static constexpr std::pair<std::string_view, std::string_view> kEntities[] = {
        {"&amp;", "&"}, {"&lt;", "<"},   {"&gt;", ">"},   {"&quot;", "\""},
        {"&#39;", "'"}, {"&apos;", "'"}, {"&nbsp;", " "},
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        if (text[i] == '&') {
            for (const auto& [entity, value] : kEntities) {
                if (text.substr(i, entity.size()) == entity) {
                    out += value;
                    i += entity.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) {
            out += text[i++];
        }
    }
    return out;
}

// `space` is set only once out has content and is written only before a following character, so
// leading and trailing white space vanish and inner runs become one space: "  a \n b  " gives "a
// b".
std::string collapseSpaces(std::string_view text) {
    std::string out;
    bool space = false;
    for (char c : text) {
        if (core::isAsciiSpace(c)) {
            space = !out.empty();
        } else {
            if (space) {
                out += ' ';
                space = false;
            }
            out += c;
        }
    }
    return out;
}

/// The value of attribute `name` inside one tag's text; none when absent.
std::optional<std::string> attribute(std::string_view tag, std::string_view name) {
    for (std::size_t at = findNoCase(tag, name); at != std::string_view::npos;
         at = findNoCase(tag, name, at + 1)) {
        // A match must start the tag or follow white space, so "href" does not match inside
        // "data-href".
        if (at > 0 && !core::isAsciiSpace(tag[at - 1])) {
            continue;
        }
        std::size_t i = at + name.size();
        while (i < tag.size() && core::isAsciiSpace(tag[i])) {
            ++i;
        }
        // A name not followed by '=' is skipped: a bare attribute, or a longer name such as
        // "hreflang", where 'l' follows "href".
        if (i >= tag.size() || tag[i] != '=') {
            continue;
        }
        ++i;
        while (i < tag.size() && core::isAsciiSpace(tag[i])) {
            ++i;
        }
        if (i >= tag.size()) {
            return std::nullopt;
        }
        // A quoted value ends at the same quote, or at the tag's end when unclosed; an unquoted
        // one ends at white space or '>'.
        if (tag[i] == '"' || tag[i] == '\'') {
            const std::size_t end = tag.find(tag[i], i + 1);
            return decodeEntities(tag.substr(
                i + 1, end == std::string_view::npos ? std::string_view::npos : end - i - 1));
        }
        std::size_t end = i;
        while (end < tag.size() && !core::isAsciiSpace(tag[end]) && tag[end] != '>') {
            ++end;
        }
        return decodeEntities(tag.substr(i, end - i));
    }
    return std::nullopt;
}

/// The tag's name in lower case ("a", "/a", "script").
std::string tagName(std::string_view tag) {
    std::string name;
    for (char c : tag) {
        // A '/' ends the name only after its first character, so "/a" keeps its slash while "br/"
        // gives "br".
        if (core::isAsciiSpace(c) || c == '>' || (c == '/' && !name.empty())) {
            break;
        }
        name += core::asciiLowercase(c);
    }
    return name;
}

}  // namespace

PageText PageText::parse(std::string_view html, const core::URL& base) {
    PageText page;
    std::string raw;
    std::optional<std::string> title;
    bool inTitle = false;
    std::string titleText;
    std::size_t i = 0;
    while (i < html.size()) {
        if (html[i] != '<') {
            // find gives npos when no '<' follows; min turns that into the end, so the last run of
            // text is still taken.
            const std::size_t next = std::min(html.find('<', i), html.size());
            const std::string_view piece = html.substr(i, next - i);
            (inTitle ? titleText : raw) += piece;
            i = next;
            continue;
        }
        if (html.substr(i, 4) == "<!--") {
            const std::size_t end = html.find("-->", i + 4);
            i = end == std::string_view::npos ? html.size() : end + 3;
            continue;
        }
        const std::size_t close = html.find('>', i);
        const std::string_view tag =
            html.substr(i + 1, (close == std::string_view::npos ? html.size() : close) - i - 1);
        i = close == std::string_view::npos ? html.size() : close + 1;
        const std::string name = tagName(tag);
        if (name == "script" || name == "style") {
            // The search starts after the opening tag and ignores case; i lands on the closing
            // tag, which the next pass reads as an ordinary tag. Without one, the rest of the page
            // is dropped.
            const std::size_t end = findNoCase(html, "</" + name, i);
            i = end == std::string_view::npos ? html.size() : end;
            continue;
        }
        if (name == "title") {
            inTitle = true;
            continue;
        }
        if (name == "/title") {
            inTitle = false;
            // Without a closing </title>, title stays empty and the text after <title> is in
            // neither field.
            title = collapseSpaces(decodeEntities(titleText));
            continue;
        }
        if (name == "a") {
            if (auto href = attribute(tag, "href")) {
                // An href for which resolve gives nothing is left out of links.
                if (auto target = core::URL::resolve(*href, base)) {
                    page.links.push_back(*target);
                }
            }
        }
        // Any two-letter name starting with 'h' (h1 to h6, also hr) and any three-letter name with
        // 'h' second (/h1 to /h6) count as block tags here.
        if (name == "br" || name == "p" || name == "/p" || name == "div" || name == "/div" ||
            name == "li" || (name.size() == 2 && name[0] == 'h') ||
            (name.size() == 3 && name[1] == 'h')) {
            raw += ' ';
        }
    }
    page.title = std::move(title);
    // Decoding comes first, so &nbsp; becomes a space that then collapses with its neighbours.
    page.text = collapseSpaces(decodeEntities(raw));
    return page;
}

}  // namespace platform::components
