#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/http_headers.hpp"
#include "platform/core/url.hpp"

namespace platform::core {

/// A request to load a URL: method, header fields, body and an optional timeout. A plain
/// value; the session copies it when a task is made.
struct URLRequest {
    explicit URLRequest(URL requestURL) : url(std::move(requestURL)) {}

    URL url;
    std::string httpMethod = "GET";
    HTTPHeaders headers;
    /// Sent for every method but GET and HEAD.
    std::optional<std::string> httpBody;
    /// Longest wait for the connection or for the next bytes, in seconds; none for the
    /// session's (60 s by default).
    std::optional<double> timeoutInterval;
    /// Whether a redirection to another host is followed. A request that carries the device's
    /// credentials (its id, its push token) clears it: such a redirection then ends the task
    /// with "bad server response" (-1011) rather than hand them to a host it never named.
    bool followsRedirectsToOtherHosts = true;

    std::optional<std::string> value(std::string_view field) const { return headers.value(field); }
    /// Sets (replaces) a header field; none removes it.
    void setValue(std::optional<std::string> value, std::string_view field) {
        if (value) {
            headers.set(field, std::move(*value));
        } else {
            headers.remove(field);
        }
    }
    /// Adds to a header field, combining with an existing value as "a, b".
    void addValue(std::string_view value, std::string_view field) { headers.add(field, value); }
};

}  // namespace platform::core
