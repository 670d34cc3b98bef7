#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace riri {

/// What can go wrong between a sent request and a usable JSON object.
struct WebServiceError {
    enum class Kind {
        status,       ///< an HTTP response with a status other than 200 (`code` holds it)
        badResponse,  ///< a response that is not an HTTP response
        noResponse,   ///< neither a transport error nor a response
        parsing,      ///< status 200, but the body is not a JSON object with at least one key
    };

    Kind kind = Kind::noResponse;
    /// The HTTP status of `status`; 0 for the other kinds.
    int code = 0;

    static WebServiceError status(int statusCode) { return {Kind::status, statusCode}; }
    static WebServiceError badResponse() { return {Kind::badResponse, 0}; }
    static WebServiceError noResponse() { return {Kind::noResponse, 0}; }
    static WebServiceError parsing() { return {Kind::parsing, 0}; }

    /// The user text of the case.
    std::string message() const;

    friend bool operator==(const WebServiceError&, const WebServiceError&) = default;
};

}  // namespace riri

template <>
struct std::hash<riri::WebServiceError> {
    std::size_t operator()(const riri::WebServiceError& error) const noexcept {
        return std::hash<int>{}(static_cast<int>(error.kind)) * 31U + std::hash<int>{}(error.code);
    }
};
