/*
 * Builds URLResponse values. The HTTP form reads the media type and charset from "Content-Type"
 * and the expected length from "Content-Length", then keeps the fields. The other form takes its
 * MIME type and length as given and has no status or fields.
 */
#include "platform/core/url_response.hpp"

#include <charconv>

#include "platform/core/ascii_text.hpp"

namespace platform::core {

URLResponse URLResponse::http(URL url, int statusCode, HTTPHeaders headers) {
    URLResponse response(std::move(url));
    response.statusCode_ = statusCode;
    if (auto type = headers.value("Content-Type")) {
        const std::string_view whole = *type;
        // With no ';', substr(0, npos) takes the whole value. For example, "Text/HTML;
        // Charset=\"UTF-8\"" gives mimeType "text/html" and textEncodingName "utf-8".
        std::size_t semicolon = whole.find(';');
        const std::string_view media = trimmed(whole.substr(0, semicolon));
        if (!media.empty()) {
            response.mimeType_ = asciiLowercased(media);
        }
        // Walks each ';'-separated parameter. If "charset" appears more than once, the last one
        // wins.
        while (semicolon != std::string_view::npos) {
            const std::size_t next = whole.find(';', semicolon + 1);
            const std::string_view parameter = trimmed(
                whole.substr(semicolon + 1, next == std::string_view::npos ? std::string_view::npos
                                                                           : next - semicolon - 1));
            semicolon = next;
            const std::size_t equals = parameter.find('=');
            if (equals != std::string_view::npos &&
                asciiLowercased(trimmed(parameter.substr(0, equals))) == "charset") {
                std::string_view value = trimmed(parameter.substr(equals + 1));
                // Quotes are stripped only when they are on both ends.
                if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
                    value = value.substr(1, value.size() - 2);
                }
                response.textEncodingName_ = asciiLowercased(value);
            }
        }
    }
    if (auto length = headers.value("Content-Length")) {
        const std::string_view text = trimmed(*length);
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole trimmed text must parse as a non-negative number, so "12abc", "-5" or "" leave
        // kUnknownLength.
        if (error == std::errc() && end == text.data() + text.size() && value >= 0) {
            response.expectedContentLength_ = value;
        }
    }
    // The fields are moved only here, after the lookups above have read them.
    response.headers_ = std::move(headers);
    return response;
}

URLResponse URLResponse::notHTTP(URL url, std::optional<std::string> mimeType,
                                 std::int64_t expectedContentLength) {
    URLResponse response(std::move(url));
    response.mimeType_ = std::move(mimeType);
    response.expectedContentLength_ = expectedContentLength;
    return response;
}

}  // namespace platform::core
