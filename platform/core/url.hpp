#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace platform::core {

/// An absolute URL (RFC 3986): scheme, optional authority (user info, host, port), path,
/// query and fragment. Parsing is strict: characters that may not stand in a URL (spaces,
/// non-ASCII bytes, malformed %-escapes, a second "#") make the text no URL at all; nothing
/// is escaped on the caller's behalf. The scheme is kept in lower case; every other part is
/// kept as written, %-escapes included.
class URL {
  public:
    /// An absolute URL (one with a scheme); none when the text is not one.
    static std::optional<URL> fromString(std::string_view text);
    /// Resolves a URL reference (absolute, or relative such as "u/register", "/world.json",
    /// "../x?y", "#f") against `base` by the standard algorithm; none when the text is not a
    /// valid reference.
    static std::optional<URL> fromString(std::string_view text, const URL& base);
    /// Same as fromString(reference, base).
    static std::optional<URL> resolve(std::string_view reference, const URL& base) {
        return fromString(reference, base);
    }

    /// The whole URL as text.
    const std::string& absoluteString() const { return absolute_; }

    /// Lower-case scheme ("http", "https", "mailto"...).
    const std::string& scheme() const { return scheme_; }
    /// True when the URL has an authority ("//..."), possibly with an empty host.
    bool hasAuthority() const { return hasAuthority_; }
    /// User info as written (before "@"), none when absent.
    const std::optional<std::string>& percentEncodedUserInfo() const { return userInfo_; }
    /// Decoded user name and password of the user info; none when absent.
    std::optional<std::string> user() const;
    std::optional<std::string> password() const;
    /// The host as written, without the brackets of an IPv6 literal; none without authority.
    std::optional<std::string> host() const;
    std::optional<int> port() const { return port_; }

    /// The path, %-escapes decoded (as written when the escapes do not decode to UTF-8).
    std::string path() const;
    const std::string& percentEncodedPath() const { return path_; }
    /// The last segment of the path, decoded; "/" for "/", empty for an empty path.
    std::string lastPathComponent() const;
    /// The query and fragment as written (%-escapes kept), none when absent.
    const std::optional<std::string>& percentEncodedQuery() const { return query_; }
    const std::optional<std::string>& percentEncodedFragment() const { return fragment_; }

    friend bool operator==(const URL& a, const URL& b) { return a.absolute_ == b.absolute_; }

  private:
    URL() = default;

    std::string scheme_;
    bool hasAuthority_ = false;
    std::string authority_;
    std::optional<std::string> userInfo_;
    std::string host_;  // with brackets for an IP literal
    std::optional<int> port_;
    std::string path_;
    std::optional<std::string> query_;
    std::optional<std::string> fragment_;
    std::string absolute_;
};

std::ostream& operator<<(std::ostream& out, const URL& url);

/// A scheme as RFC 3986 writes one: a letter, then letters, digits, "+", "-" or ".".
bool isScheme(std::string_view text);
/// A dotted-quad IPv4 address as RFC 3986 writes one (four parts up to 255, no leading zero).
bool isIPv4(std::string_view text);

}  // namespace platform::core
