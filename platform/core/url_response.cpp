#include "platform/core/url_response.hpp"

#include <charconv>

namespace platform::core {

namespace {

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

}  // namespace

URLResponse URLResponse::http(URL url, int statusCode, HTTPHeaders headers) {
    URLResponse response(std::move(url));
    response.statusCode_ = statusCode;
    if (auto type = headers.value("Content-Type")) {
        const std::string_view whole = *type;
        std::size_t semicolon = whole.find(';');
        const std::string_view media = trim(whole.substr(0, semicolon));
        if (!media.empty()) {
            response.mimeType_ = lowered(media);
        }
        while (semicolon != std::string_view::npos) {
            const std::size_t next = whole.find(';', semicolon + 1);
            const std::string_view parameter = trim(
                whole.substr(semicolon + 1, next == std::string_view::npos ? std::string_view::npos
                                                                           : next - semicolon - 1));
            semicolon = next;
            const std::size_t equals = parameter.find('=');
            if (equals != std::string_view::npos &&
                lowered(trim(parameter.substr(0, equals))) == "charset") {
                std::string_view value = trim(parameter.substr(equals + 1));
                if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
                    value = value.substr(1, value.size() - 2);
                }
                response.textEncodingName_ = lowered(value);
            }
        }
    }
    if (auto length = headers.value("Content-Length")) {
        const std::string_view text = trim(*length);
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error == std::errc() && end == text.data() + text.size() && value >= 0) {
            response.expectedContentLength_ = value;
        }
    }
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
