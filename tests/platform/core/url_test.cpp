#include "platform/core/url.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/percent_encoding.hpp"

using platform::core::URL;
using platform::core::URLCharacterSet;

namespace {

struct ResolutionCase {
    const char* reference;
    const char* expected;
};

// The reference resolution examples of RFC 3986, 5.4.1 and 5.4.2 (strict parser).
const ResolutionCase kResolutionCases[] = {
    {"g:h", "g:h"},
    {"g", "http://a/b/c/g"},
    {"./g", "http://a/b/c/g"},
    {"g/", "http://a/b/c/g/"},
    {"/g", "http://a/g"},
    {"//g", "http://g"},
    {"?y", "http://a/b/c/d;p?y"},
    {"g?y", "http://a/b/c/g?y"},
    {"#s", "http://a/b/c/d;p?q#s"},
    {"g#s", "http://a/b/c/g#s"},
    {"g?y#s", "http://a/b/c/g?y#s"},
    {";x", "http://a/b/c/;x"},
    {"g;x", "http://a/b/c/g;x"},
    {"g;x?y#s", "http://a/b/c/g;x?y#s"},
    {"", "http://a/b/c/d;p?q"},
    {".", "http://a/b/c/"},
    {"./", "http://a/b/c/"},
    {"..", "http://a/b/"},
    {"../", "http://a/b/"},
    {"../g", "http://a/b/g"},
    {"../..", "http://a/"},
    {"../../", "http://a/"},
    {"../../g", "http://a/g"},
    {"../../../g", "http://a/g"},
    {"../../../../g", "http://a/g"},
    {"/./g", "http://a/g"},
    {"/../g", "http://a/g"},
    {"g.", "http://a/b/c/g."},
    {".g", "http://a/b/c/.g"},
    {"g..", "http://a/b/c/g.."},
    {"..g", "http://a/b/c/..g"},
    {"./../g", "http://a/b/g"},
    {"./g/.", "http://a/b/c/g/"},
    {"g/./h", "http://a/b/c/g/h"},
    {"g/../h", "http://a/b/c/h"},
    {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
    {"g;x=1/../y", "http://a/b/c/y"},
    {"g?y/./x", "http://a/b/c/g?y/./x"},
    {"g?y/../x", "http://a/b/c/g?y/../x"},
    {"g#s/./x", "http://a/b/c/g#s/./x"},
    {"g#s/../x", "http://a/b/c/g#s/../x"},
    {"http:g", "http:g"},
};

}  // namespace

TEST(URL, ResolvesTheStandardReferenceExamples) {
    const auto base = URL::fromString("http://a/b/c/d;p?q");
    ASSERT_TRUE(base);
    for (const auto& [reference, expected] : kResolutionCases) {
        const auto resolved = URL::resolve(reference, *base);
        ASSERT_TRUE(resolved) << reference;
        EXPECT_EQ(resolved->absoluteString(), expected) << reference;
    }
}

TEST(URL, ResolvesBackendPathsAgainstApiAndHostRoots) {
    const auto api = URL::fromString("https://backend.example:8443/quakeapi/v3/");
    ASSERT_TRUE(api);
    EXPECT_EQ(URL::fromString("u/register", *api)->absoluteString(),
              "https://backend.example:8443/quakeapi/v3/u/register");
    EXPECT_EQ(URL::fromString("/world.json", *api)->absoluteString(),
              "https://backend.example:8443/world.json");
    const auto bareHost = URL::fromString("http://h");
    EXPECT_EQ(URL::fromString("x", *bareHost)->absoluteString(), "http://h/x");
}

TEST(URL, RefusesReferencesThatAreNotURLs) {
    const auto base = URL::fromString("http://a/b/");
    for (const char* bad :
         {"a b", "%zz", "%4", "x#y#z", ":foo", "[x]", "a\\b", "{id}", "caf\xC3\xA9", "//h:port/"}) {
        EXPECT_FALSE(URL::fromString(bad, *base)) << bad;
    }
}

TEST(URL, ParsesComponents) {
    const auto url =
        URL::fromString("HTTPS://us%65r:pa%20ss@Example.com:8443/a/b%20c/?q=1&r=%2F#frag");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme(), "https");
    EXPECT_EQ(url->user(), "user");
    EXPECT_EQ(url->password(), "pa ss");
    EXPECT_EQ(url->host(), "Example.com");
    EXPECT_EQ(url->port(), 8443);
    EXPECT_EQ(url->percentEncodedPath(), "/a/b%20c/");
    EXPECT_EQ(url->path(), "/a/b c/");
    EXPECT_EQ(url->lastPathComponent(), "b c");
    EXPECT_EQ(url->percentEncodedQuery(), "q=1&r=%2F");
    EXPECT_EQ(url->percentEncodedFragment(), "frag");
    EXPECT_EQ(url->absoluteString(),
              "https://us%65r:pa%20ss@Example.com:8443/a/b%20c/?q=1&r=%2F#frag");

    const auto plain = URL::fromString("http://example.com");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->host(), "example.com");
    EXPECT_FALSE(plain->port());
    EXPECT_EQ(plain->percentEncodedPath(), "");
    EXPECT_FALSE(plain->percentEncodedQuery());
    EXPECT_FALSE(plain->percentEncodedUserInfo());

    const auto mail = URL::fromString("mailto:someone@example.com");
    ASSERT_TRUE(mail);
    EXPECT_FALSE(mail->hasAuthority());
    EXPECT_FALSE(mail->host());
    EXPECT_EQ(mail->percentEncodedPath(), "someone@example.com");

    const auto file = URL::fromString("file:///tmp/x");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->host(), "");
    EXPECT_EQ(file->path(), "/tmp/x");
}

TEST(URL, ParsesIPLiterals) {
    struct Case {
        const char* text;
        const char* host;
    };
    for (const auto& [text, host] :
         {Case{"http://[::1]:8080/x", "::1"}, Case{"http://[2001:db8::7]/", "2001:db8::7"},
          Case{"http://[1:2:3:4:5:6:7:8]/", "1:2:3:4:5:6:7:8"},
          Case{"http://[::ffff:192.0.2.1]/", "::ffff:192.0.2.1"},
          Case{"http://127.0.0.1:80/", "127.0.0.1"}}) {
        const auto url = URL::fromString(text);
        ASSERT_TRUE(url) << text;
        EXPECT_EQ(url->host(), host) << text;
    }
    EXPECT_EQ(URL::fromString("http://[::1]:8080/x")->port(), 8080);
}

TEST(URL, RefusesMalformedAbsoluteURLs) {
    for (const char* bad : {"",
                            "example.com/x",
                            "/just/a/path",
                            "1http://h/",
                            "ht tp://h/",
                            "http://exa mple.com/",
                            "http://h/a b",
                            "http://h/%zz",
                            "http://h/%4",
                            "http://h/#a#b",
                            "http://h/{x}",
                            "http://h/caf\xC3\xA9",
                            "http://a@b@c/",
                            "http://[::1/",
                            "http://[1:2:3:4:5:6:7:8:9]/",
                            "http://[::1::2]/",
                            "http://[::1]x/",
                            "http://[1.2.3.4]/",
                            "http://[::256.0.0.1]/",
                            "http://h:99999/",
                            "http://h:8a/",
                            "http://h/\n"}) {
        EXPECT_FALSE(URL::fromString(bad)) << bad;
    }
}

TEST(PercentEncoding, UsesThePlatformCharacterSets) {
    struct Case {
        const char* text;
        URLCharacterSet set;
        const char* expected;
    };
    const Case cases[] = {
        {"Riri Dodori", URLCharacterSet::host, "Riri%20Dodori"},
        {"Terremoti\xC3\xA9", URLCharacterSet::host, "Terremoti%C3%A9"},
        {"[::1]:80", URLCharacterSet::host, "[::1]:80"},
        {"/a b/c;d?e#f%g", URLCharacterSet::path, "/a%20b/c%3Bd%3Fe%23f%25g"},
        {"@:=!$&'()*+,-._~", URLCharacterSet::path, "@:=!$&'()*+,-._~"},
        {"a=1&b=c d/?;", URLCharacterSet::query, "a=1&b=c%20d/?;"},
        {"x#y[z]", URLCharacterSet::fragment, "x%23y%5Bz%5D"},
        {"us:er@", URLCharacterSet::user, "us%3Aer%40"},
    };
    for (const auto& [text, set, expected] : cases) {
        EXPECT_EQ(platform::core::addingPercentEncoding(text, set), expected) << text;
    }
    EXPECT_FALSE(platform::core::addingPercentEncoding("bad\xFF", URLCharacterSet::host));
    EXPECT_FALSE(platform::core::addingPercentEncoding("\xED\xA0\x80", URLCharacterSet::path))
        << "an encoded surrogate is not UTF-8";
}

TEST(PercentEncoding, DecodesOnlyWellFormedUTF8) {
    EXPECT_EQ(platform::core::removingPercentEncoding("a%20b%2F%c3%a9"), "a b/\xC3\xA9");
    EXPECT_EQ(platform::core::removingPercentEncoding("plain+text"), "plain+text");
    for (const char* bad : {"%zz", "%2", "abc%", "%FF", "%C3"}) {
        EXPECT_FALSE(platform::core::removingPercentEncoding(bad)) << bad;
    }
}

TEST(PercentEncoding, PathSegmentsCannotLeaveTheirPlace) {
    using platform::core::encodePathSegment;
    using platform::core::safePathSegment;
    EXPECT_EQ(encodePathSegment("../u/setFilter/2"), "..%2Fu%2FsetFilter%2F2");
    EXPECT_EQ(encodePathSegment("a?b#c%d;e f"), "a%3Fb%23c%25d%3Be%20f");
    EXPECT_EQ(encodePathSegment("2024-01-01T00:00"), "2024-01-01T00:00");
    EXPECT_EQ(encodePathSegment("\xFF"), "%FF");
    EXPECT_FALSE(safePathSegment("."));
    EXPECT_FALSE(safePathSegment(".."));
    EXPECT_EQ(safePathSegment("..."), "...");
    EXPECT_EQ(safePathSegment("%2e%2e"), "%252e%252e");

    // Joined below an API root, an outside value stays one segment of the request path.
    const auto root = URL::fromString("https://h/quakeapi/v3/");
    for (const char* id : {"../u/setFilter/2", "x?format=kml", "x#y", "%2e%2e/x", "a/../../b"}) {
        const auto url = URL::fromString("event/" + *safePathSegment(id), *root);
        ASSERT_TRUE(url) << id;
        EXPECT_EQ(url->percentEncodedPath(), "/quakeapi/v3/event/" + encodePathSegment(id)) << id;
        EXPECT_FALSE(url->percentEncodedQuery()) << id;
        EXPECT_FALSE(url->percentEncodedFragment()) << id;
        EXPECT_EQ(url->lastPathComponent(), id);
    }
}
