#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/http_headers.hpp"
#include "platform/core/url.hpp"

namespace platform::core {

/// What a server answered before the body: for HTTP, the status and header fields. A
/// response without a status is not an HTTP response (the loading of another scheme).
class URLResponse {
  public:
    /// An HTTP response; MIME type, text encoding and expected length come from the fields.
    static URLResponse http(URL url, int statusCode, HTTPHeaders headers);
    /// A response that is not HTTP.
    static URLResponse notHTTP(URL url, std::optional<std::string> mimeType,
                               std::int64_t expectedContentLength = kUnknownLength);

    static constexpr std::int64_t kUnknownLength = -1;

    /// The URL of the response (after redirections).
    const URL& url() const { return url_; }
    bool isHTTP() const { return statusCode_.has_value(); }
    /// The HTTP status; none when the response is not HTTP.
    std::optional<int> statusCode() const { return statusCode_; }
    const HTTPHeaders& headers() const { return headers_; }
    /// A header field, looked up regardless of case.
    std::optional<std::string> value(std::string_view field) const { return headers_.value(field); }
    /// The lower-case media type of "Content-Type" without parameters ("application/json").
    const std::optional<std::string>& mimeType() const { return mimeType_; }
    /// The "charset" parameter of "Content-Type", lower case.
    const std::optional<std::string>& textEncodingName() const { return textEncodingName_; }
    /// "Content-Length" as sent, kUnknownLength when absent or not a number.
    std::int64_t expectedContentLength() const { return expectedContentLength_; }

  private:
    explicit URLResponse(URL url) : url_(std::move(url)) {}

    URL url_;
    std::optional<int> statusCode_;
    HTTPHeaders headers_;
    std::optional<std::string> mimeType_;
    std::optional<std::string> textEncodingName_;
    std::int64_t expectedContentLength_ = kUnknownLength;
};

}  // namespace platform::core
