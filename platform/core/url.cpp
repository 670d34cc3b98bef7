/*
 * Checks and splits URL text by the RFC 3986 grammar, then resolves relative references against a
 * base. parseReference removes the fragment, then the query, the scheme, the authority and finally
 * the path. It validates each part's characters, and parseAuthority checks the authority's user
 * info, host and port. URL::fromString keeps only references with a scheme and stores their parts.
 * It rebuilds absoluteString from the parsed parts, so the scheme comes out lower-cased. The
 * two-argument fromString builds a target Reference from the reference and the base, removes dot
 * segments from its path, recomposes it and parses the result again.
 */
#include "platform/core/url.hpp"

#include <ostream>

#include "platform/core/ascii_text.hpp"
#include "platform/core/percent_encoding.hpp"

namespace platform::core {

namespace {

bool isAlpha(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
// The unreserved and sub-delimiter sets are the base every part accepts; callers widen them
// through isMadeOf's `extra` (":@/?" for a query or fragment, ":@/" for a path).
bool isUnreserved(char c) {
    return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}
bool isSubDelim(char c) {
    return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos;
}

/// True when every character is unreserved, a sub-delimiter, one of `extra`, or part of a
/// well-formed %-escape.
bool isMadeOf(std::string_view text, std::string_view extra) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            // A '%' needs two hex digits after it. For "a%4" (size 3) at i = 1, i + 2 = 3 >= 3
            // rejects it. For "%41" at i = 0, 2 < 3 passes, and i then skips both digits.
            if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2])) {
                return false;
            }
            i += 2;
        } else if (!isUnreserved(c) && !isSubDelim(c) && extra.find(c) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool isScheme(std::string_view text) {
    // An empty text, or one that starts with a digit or symbol, is never a scheme; "1http" fails
    // here.
    if (text.empty() || !isAlpha(text.front())) {
        return false;
    }
    for (char c : text) {
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') {
            return false;
        }
    }
    return true;
}

bool isIPv4(std::string_view text) {
    int octets = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        const std::string_view octet = text.substr(
            start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        // At most three digits keeps value at or below 999 before the 255 check, so the sum cannot
        // overflow.
        if (octet.empty() || octet.size() > 3 || (octet.size() > 1 && octet.front() == '0')) {
            return false;
        }
        int value = 0;
        for (char c : octet) {
            if (!isDigit(c)) {
                return false;
            }
            value = value * 10 + (c - '0');
        }
        if (value > 255) {
            return false;
        }
        ++octets;
        if (dot == std::string_view::npos) {
            break;
        }
        start = dot + 1;
    }
    return octets == 4;
}

namespace {

/// Counts the 16-bit groups of a run of "h16:h16:..." (the last may be an IPv4 address,
/// worth two groups, when `ipv4Tail`); false when the run is malformed.
bool countGroups(std::string_view run, bool ipv4Tail, int& count) {
    // An empty run is valid with zero groups, which lets "::", "::1" and "1::" have an empty side.
    count = 0;
    if (run.empty()) {
        return true;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t colon = run.find(':', start);
        const bool last = colon == std::string_view::npos;
        const std::string_view piece =
            run.substr(start, last ? std::string_view::npos : colon - start);
        if (last && ipv4Tail && piece.find('.') != std::string_view::npos) {
            if (!isIPv4(piece)) {
                return false;
            }
            count += 2;
            return true;
        }
        if (piece.empty() || piece.size() > 4) {
            return false;
        }
        for (char c : piece) {
            if (!isHexDigit(c)) {
                return false;
            }
        }
        ++count;
        if (last) {
            return true;
        }
        start = colon + 1;
    }
}

bool isIPv6(std::string_view text) {
    // Without "::" there must be exactly eight groups. With "::", the two sides together may hold
    // at most seven, since the gap stands for at least one zero group: "fe80::1" gives 1 + 1 = 2.
    // Searching again from gap + 1 also rejects ":::", whose second "::" starts at 1.
    const std::size_t gap = text.find("::");
    if (gap == std::string_view::npos) {
        int groups = 0;
        return countGroups(text, true, groups) && groups == 8;
    }
    if (text.find("::", gap + 1) != std::string_view::npos) {
        return false;
    }
    int head = 0;
    int tail = 0;
    // The head is counted with ipv4Tail false, so a dotted quad is accepted only at the end of the
    // address.
    return countGroups(text.substr(0, gap), false, head) &&
           countGroups(text.substr(gap + 2), true, tail) && head + tail <= 7;
}

bool isIPFuture(std::string_view text) {
    // "v" 1*HEXDIG "." 1*( unreserved / sub-delims / ":" )
    if (text.size() < 4 || (text[0] != 'v' && text[0] != 'V')) {
        return false;
    }
    const std::size_t dot = text.find('.');
    // dot < 2 demands at least one hex digit after 'v', and dot + 1 < size demands at least one
    // character after the dot; "v1.x" is the shortest form that passes.
    if (dot == std::string_view::npos || dot < 2 || dot + 1 >= text.size()) {
        return false;
    }
    for (std::size_t i = 1; i < dot; ++i) {
        if (!isHexDigit(text[i])) {
            return false;
        }
    }
    for (char c : text.substr(dot + 1)) {
        if (!isUnreserved(c) && !isSubDelim(c) && c != ':') {
            return false;
        }
    }
    return true;
}

// A port stays none both when absent and when empty ("host:").
struct Authority {
    std::optional<std::string> userInfo;
    std::string host;  // brackets kept
    std::optional<int> port;
};

std::optional<Authority> parseAuthority(std::string_view text) {
    Authority result;
    // The first '@' ends the user info, which may itself hold ':' between user and password.
    const std::size_t at = text.find('@');
    if (at != std::string_view::npos) {
        const std::string_view userInfo = text.substr(0, at);
        if (!isMadeOf(userInfo, ":")) {
            return std::nullopt;
        }
        result.userInfo = std::string(userInfo);
        text.remove_prefix(at + 1);
    }
    std::string_view portText;
    bool hasPort = false;
    // For "[::1]:8080" the literal is "::1", the host keeps "[::1]" with brackets, and after ']'
    // only nothing or ':' plus a port may follow.
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string_view literal = text.substr(1, close - 1);
        if (!isIPv6(literal) && !isIPFuture(literal)) {
            return std::nullopt;
        }
        result.host = std::string(text.substr(0, close + 1));
        const std::string_view rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') {
                return std::nullopt;
            }
            hasPort = true;
            portText = rest.substr(1);
        }
    } else {
        // Without brackets the host runs to the first ':'. Since isMadeOf gets no extra
        // characters, a host may not itself contain ':'.
        const std::size_t colon = text.find(':');
        const std::string_view host = text.substr(0, colon);
        if (!isMadeOf(host, "")) {
            return std::nullopt;
        }
        result.host = std::string(host);
        if (colon != std::string_view::npos) {
            hasPort = true;
            portText = text.substr(colon + 1);
        }
    }
    if (hasPort && !portText.empty()) {
        long value = 0;
        // The value is checked after each digit, so a long run of digits fails at 65536 instead of
        // overflowing.
        for (char c : portText) {
            if (!isDigit(c)) {
                return std::nullopt;
            }
            value = value * 10 + (c - '0');
            if (value > 65535) {
                return std::nullopt;
            }
        }
        result.port = static_cast<int>(value);
    }
    return result;
}

/// A URL reference split into its five parts (RFC 3986, appendix B) and checked.
struct Reference {
    std::optional<std::string> scheme;
    std::optional<std::string> authority;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;
};

std::optional<Reference> parseReference(std::string_view text) {
    Reference ref;
    const std::size_t hash = text.find('#');
    if (hash != std::string_view::npos) {
        const std::string_view fragment = text.substr(hash + 1);
        if (!isMadeOf(fragment, ":@/?")) {
            return std::nullopt;
        }
        ref.fragment = std::string(fragment);
        text = text.substr(0, hash);
    }
    const std::size_t question = text.find('?');
    if (question != std::string_view::npos) {
        const std::string_view query = text.substr(question + 1);
        if (!isMadeOf(query, ":@/?")) {
            return std::nullopt;
        }
        ref.query = std::string(query);
        text = text.substr(0, question);
    }
    // A scheme is taken only when a ':' comes before any '/' and not at position 0. So "a/b:c" is
    // all path, while ":x" has no scheme and then fails the first-segment rule below.
    const std::size_t schemeEnd = text.find_first_of(":/");
    if (schemeEnd != std::string_view::npos && schemeEnd > 0 && text[schemeEnd] == ':') {
        const std::string_view scheme = text.substr(0, schemeEnd);
        if (!isScheme(scheme)) {
            return std::nullopt;
        }
        ref.scheme = asciiLowercased(scheme);
        text.remove_prefix(schemeEnd + 1);
    }
    if (text.substr(0, 2) == "//") {
        text.remove_prefix(2);
        // Query and fragment are already cut off, so the authority ends at the first '/', and the
        // path starts with that slash or is empty.
        const std::size_t slash = text.find('/');
        const std::string_view authority = text.substr(0, slash);
        if (!parseAuthority(authority)) {
            return std::nullopt;
        }
        ref.authority = std::string(authority);
        text = slash == std::string_view::npos ? std::string_view() : text.substr(slash);
    }
    if (!isMadeOf(text, ":@/")) {
        return std::nullopt;
    }
    if (!ref.scheme && !ref.authority) {
        // A relative path's first segment may not hold ":", or it would read as a scheme.
        const std::string_view first = text.substr(0, text.find('/'));
        if (first.find(':') != std::string_view::npos) {
            return std::nullopt;
        }
    }
    ref.path = std::string(text);
    return ref;
}

// Trace of "/a/b/../c/./d": "/a" and "/b" are copied, "/../" drops "/b", "/c" is copied, and "/./"
// leaves "/d". The result is "/a/c/d".
std::string removeDotSegments(std::string_view input) {
    std::string output;
    while (!input.empty()) {
        // Leading "../" and "./" can only occur at the start of a relative input and are simply
        // dropped.
        if (input.substr(0, 3) == "../") {
            input.remove_prefix(3);
        } else if (input.substr(0, 2) == "./") {
            input.remove_prefix(2);
        } else if (input.substr(0, 3) == "/./") {
            input.remove_prefix(2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.substr(0, 4) == "/../" || input == "/..") {
            input = input.size() == 3 ? std::string_view("/") : input.substr(3);
            const std::size_t last = output.rfind('/');
            output.erase(last == std::string::npos ? 0 : last);
        } else if (input == "." || input == "..") {
            input = {};
        } else {
            // A segment keeps its leading '/' and stops before the next one, so the output is
            // rebuilt slash by slash.
            const std::size_t next = input.find('/', input.front() == '/' ? 1 : 0);
            const std::string_view segment = input.substr(0, next);
            output.append(segment);
            input.remove_prefix(segment.size());
        }
    }
    return output;
}

// A missing optional part writes nothing, but a present empty one writes its delimiter, so an
// empty query still ends the text with "?".
std::string recompose(const Reference& ref) {
    std::string out;
    if (ref.scheme) {
        out += *ref.scheme;
        out += ':';
    }
    if (ref.authority) {
        out += "//";
        out += *ref.authority;
    }
    out += ref.path;
    if (ref.query) {
        out += '?';
        out += *ref.query;
    }
    if (ref.fragment) {
        out += '#';
        out += *ref.fragment;
    }
    return out;
}

}  // namespace

std::optional<URL> URL::fromString(std::string_view text) {
    auto ref = parseReference(text);
    if (!ref || !ref->scheme) {
        return std::nullopt;
    }
    URL url;
    url.scheme_ = *ref->scheme;
    if (ref->authority) {
        // The authority already passed parseAuthority inside parseReference, so parsing it again
        // here yields a value.
        auto authority = parseAuthority(*ref->authority);
        url.hasAuthority_ = true;
        url.authority_ = *ref->authority;
        url.userInfo_ = authority->userInfo;
        url.host_ = authority->host;
        url.port_ = authority->port;
    }
    url.path_ = ref->path;
    url.query_ = ref->query;
    url.fragment_ = ref->fragment;
    url.absolute_ = recompose(*ref);
    return url;
}

std::optional<URL> URL::fromString(std::string_view text, const URL& base) {
    auto ref = parseReference(text);
    if (!ref) {
        return std::nullopt;
    }
    Reference target;
    // A reference with a scheme ignores the base entirely, apart from dot-segment removal.
    if (ref->scheme) {
        target.scheme = ref->scheme;
        target.authority = ref->authority;
        target.path = removeDotSegments(ref->path);
        target.query = ref->query;
    } else {
        if (ref->authority) {
            target.authority = ref->authority;
            target.path = removeDotSegments(ref->path);
            target.query = ref->query;
        } else {
            // An empty path keeps the base path, and the base query unless the reference brings
            // its own. So "#f" changes only the fragment.
            if (ref->path.empty()) {
                target.path = base.path_;
                target.query = ref->query ? ref->query : base.query_;
            } else {
                if (ref->path.front() == '/') {
                    target.path = removeDotSegments(ref->path);
                } else {
                    std::string merged;
                    if (base.hasAuthority_ && base.path_.empty()) {
                        merged = "/" + ref->path;
                    } else {
                        const std::size_t slash = base.path_.rfind('/');
                        merged = slash == std::string::npos
                                     ? ref->path
                                     : base.path_.substr(0, slash + 1) + ref->path;
                    }
                    target.path = removeDotSegments(merged);
                }
                target.query = ref->query;
            }
            if (base.hasAuthority_) {
                target.authority = base.authority_;
            }
        }
        target.scheme = base.scheme_;
    }
    // The fragment always comes from the reference, never from the base.
    target.fragment = ref->fragment;
    // Parsing the recomposed target again fills every field through the one-argument path. A
    // result that does not parse as an absolute URL yields none.
    return fromString(recompose(target));
}

std::optional<std::string> URL::user() const {
    if (!userInfo_) {
        return std::nullopt;
    }
    // The user name is the part before the first ':'. When the escapes do not decode, the raw text
    // is returned.
    const std::string raw = userInfo_->substr(0, userInfo_->find(':'));
    return removingPercentEncoding(raw).value_or(raw);
}

std::optional<std::string> URL::password() const {
    if (!userInfo_) {
        return std::nullopt;
    }
    const std::size_t colon = userInfo_->find(':');
    // "user" has no password, while "user:" has an empty one.
    if (colon == std::string::npos) {
        return std::nullopt;
    }
    const std::string raw = userInfo_->substr(colon + 1);
    return removingPercentEncoding(raw).value_or(raw);
}

std::optional<std::string> URL::host() const {
    if (!hasAuthority_) {
        return std::nullopt;
    }
    // Strips the brackets kept in host_, so "[::1]" gives "::1".
    if (host_.size() >= 2 && host_.front() == '[') {
        return host_.substr(1, host_.size() - 2);
    }
    return host_;
}

std::string URL::path() const {
    return removingPercentEncoding(path_).value_or(path_);
}

std::string URL::lastPathComponent() const {
    std::string_view raw = path_;
    // Trailing slashes are dropped down to one character. "/a/b/" gives "b", "///" reduces to "/"
    // and returns it, and "a" has no slash, so it is returned whole.
    while (raw.size() > 1 && raw.back() == '/') {
        raw.remove_suffix(1);
    }
    if (raw == "/") {
        return "/";
    }
    const std::size_t slash = raw.rfind('/');
    const std::string segment(slash == std::string_view::npos ? raw : raw.substr(slash + 1));
    return removingPercentEncoding(segment).value_or(segment);
}

std::ostream& operator<<(std::ostream& out, const URL& url) {
    return out << url.absoluteString();
}

}  // namespace platform::core
