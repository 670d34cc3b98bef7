/*
 * Tests the error and HTTP helpers. makeURLError builds an Error in NSURLErrorDomain with a code
 * and its text. urlErrorCodeForCurl turns a libcurl result, plus the OS errno for connect
 * failures, into one of those codes. HTTPHeaders looks names up without regard to case, joins
 * repeated fields, and keeps an order through set and remove. URLResponse reads its MIME type,
 * text encoding and expected length from its fields.
 */
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/core/curl_url_error.hpp"
#include "platform/core/error.hpp"
#include "platform/core/http_headers.hpp"
#include "platform/core/url_response.hpp"

namespace core = platform::core;

TEST(URLError, CarriesThePlatformDomainCodeAndText) {
    struct Case {
        long code;
        const char* text;
    };
    for (const auto& [code, text] :
         {Case{core::url_error::timedOut, "The request timed out."},
          Case{core::url_error::notConnectedToInternet,
               "The Internet connection appears to be offline."},
          Case{core::url_error::unsupportedURL, "unsupported URL"},
          Case{core::url_error::cannotFindHost,
               "A server with the specified hostname could not be found."},
          Case{core::url_error::cannotConnectToHost, "Could not connect to the server."},
          Case{core::url_error::networkConnectionLost, "The network connection was lost."},
          Case{core::url_error::cancelled, "cancelled"},
          Case{core::url_error::badURL, "bad URL"}}) {
        // Each code produces a full Error whose text is fixed by the code alone.
        const core::Error error = core::makeURLError(code);
        EXPECT_EQ(error.domain, "NSURLErrorDomain");
        EXPECT_EQ(error.code, code);
        EXPECT_EQ(error.localizedDescription, text);
    }
}

TEST(URLError, MapsCurlFailures) {
    struct Case {
        CURLcode curl;
        long osErrno;
        long expected;
    };
    // Worked mappings: CURLE_COULDNT_CONNECT splits on errno, with ECONNREFUSED giving -1004 and
    // ENETUNREACH giving -1009. Three different receive failures all become -1005. A failure
    // outside the table, such as out of memory, gives -1.
    const Case cases[] = {
        {CURLE_URL_MALFORMAT, 0, -1000},
        {CURLE_OPERATION_TIMEDOUT, 0, -1001},
        {CURLE_UNSUPPORTED_PROTOCOL, 0, -1002},
        {CURLE_COULDNT_RESOLVE_HOST, 0, -1003},
        {CURLE_COULDNT_CONNECT, ECONNREFUSED, -1004},
        {CURLE_COULDNT_CONNECT, ENETUNREACH, -1009},
        {CURLE_PARTIAL_FILE, 0, -1005},
        {CURLE_RECV_ERROR, 0, -1005},
        {CURLE_GOT_NOTHING, 0, -1005},
        {CURLE_TOO_MANY_REDIRECTS, 0, -1007},
        {CURLE_SSL_CONNECT_ERROR, 0, -1200},
        {CURLE_PEER_FAILED_VERIFICATION, 0, -1202},
        {CURLE_OUT_OF_MEMORY, 0, -1},
    };
    for (const auto& [curl, osErrno, expected] : cases) {
        // Streaming the CURLcode shows which row failed.
        EXPECT_EQ(core::urlErrorCodeForCurl(curl, osErrno), expected) << curl;
    }
}

TEST(HTTPHeaders, LookUpRegardlessOfCaseAndCombineRepeatedFields) {
    core::HTTPHeaders headers{{"Content-Type", "text/plain"}, {"Vary", "A"}};
    // The lower-case name joins the existing "Vary" field, and the values are combined as "A, B".
    headers.add("vary", "B");
    EXPECT_EQ(headers.value("CONTENT-TYPE"), "text/plain");
    EXPECT_EQ(headers.value("Vary"), "A, B");
    // Replaces the existing field instead of adding one, so the count stays at 2.
    headers.set("content-type", "application/json");
    EXPECT_EQ(headers.value("Content-Type"), "application/json");
    EXPECT_EQ(headers.size(), 2u);
    headers.remove("VARY");
    EXPECT_FALSE(headers.contains("vary"));

    // Fields after a removed one are still found, in their order.
    core::HTTPHeaders many;
    for (int i = 0; i < 5; ++i) {
        many.add("F" + std::to_string(i), std::to_string(i));
    }
    // These steps check the order of fields after a removal and a set.
    many.remove("f1");
    many.set("F0", "zero");
    many.add("f3", "again");
    EXPECT_EQ(many.value("F2"), "2");
    EXPECT_EQ(many.value("F3"), "3, again");
    EXPECT_EQ(many.value("f4"), "4");
    EXPECT_FALSE(many.contains("F1"));
    std::vector<std::string> names;
    for (const auto& field : many.fields()) {
        names.push_back(field.first);
    }
    // set() on "F0" moved it to the end, while add("f3", …) kept its place and its original
    // spelling "F3". The removed "F1" left no gap.
    EXPECT_EQ(names, (std::vector<std::string>{"F2", "F3", "F4", "F0"}));
}

TEST(URLResponse, ReadsTypeEncodingAndLengthFromTheFields) {
    const auto url = *core::URL::fromString("http://h/x");
    const auto response = core::URLResponse::http(
        url, 200,
        {{"content-type", "Application/JSON; Charset=\"UTF-8\""}, {"Content-Length", "42"}});
    EXPECT_TRUE(response.isHTTP());
    EXPECT_EQ(response.statusCode(), 200);
    // The MIME type is lower-cased and loses its parameters. The charset is unquoted and
    // lower-cased.
    EXPECT_EQ(response.mimeType(), "application/json");
    EXPECT_EQ(response.textEncodingName(), "utf-8");
    EXPECT_EQ(response.expectedContentLength(), 42);
    EXPECT_EQ(response.value("CONTENT-LENGTH"), "42");

    // "x1" does not parse as a length, so the response reports kUnknownLength. With no
    // Content-Type field, there is no MIME type.
    const auto bare = core::URLResponse::http(url, 204, {{"Content-Length", "x1"}});
    EXPECT_FALSE(bare.mimeType());
    EXPECT_EQ(bare.expectedContentLength(), core::URLResponse::kUnknownLength);

    // A non-HTTP response has no status code.
    const auto other = core::URLResponse::notHTTP(url, "text/plain", 3);
    EXPECT_FALSE(other.isHTTP());
    EXPECT_FALSE(other.statusCode());
}
