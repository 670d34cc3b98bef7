/*
 * Maps URL-domain error codes to the platform's usual descriptions for the user and builds Error
 * values from them. Codes not listed get "unknown error".
 */
#include "platform/core/error.hpp"

namespace platform::core {

namespace {

// Returns string literals, so the pointer stays valid for the program's whole life. Some codes get
// full sentences and others short lower-case phrases.
const char* urlErrorDescription(long code) {
    switch (code) {
        case url_error::cancelled:
            return "cancelled";
        case url_error::badURL:
            return "bad URL";
        case url_error::timedOut:
            return "The request timed out.";
        case url_error::unsupportedURL:
            return "unsupported URL";
        case url_error::cannotFindHost:
            return "A server with the specified hostname could not be found.";
        case url_error::cannotConnectToHost:
            return "Could not connect to the server.";
        case url_error::networkConnectionLost:
            return "The network connection was lost.";
        case url_error::dnsLookupFailed:
            return "The DNS lookup failed.";
        case url_error::httpTooManyRedirects:
            return "too many HTTP redirects";
        case url_error::resourceUnavailable:
            return "resource unavailable";
        case url_error::notConnectedToInternet:
            return "The Internet connection appears to be offline.";
        case url_error::badServerResponse:
            return "bad server response";
        case url_error::cannotDecodeRawData:
            return "cannot decode raw data";
        case url_error::cannotDecodeContentData:
            return "cannot decode content data";
        case url_error::cannotParseResponse:
            return "cannot parse response";
        case url_error::internationalRoamingOff:
            return "International roaming is currently off.";
        case url_error::callIsActive:
            return "A data connection cannot be established since a call is currently active.";
        case url_error::dataNotAllowed:
            return "A data connection is not currently allowed.";
        case url_error::appTransportSecurityRequiresSecureConnection:
            return "The resource could not be loaded because the App Transport Security policy "
                   "requires the use of a secure connection.";
        case url_error::dataLengthExceedsMaximum:
            return "resource exceeds maximum size";
        case url_error::secureConnectionFailed:
            return "An SSL error has occurred and a secure connection to the server cannot be "
                   "made.";
        case url_error::serverCertificateUntrusted:
            return "The certificate for this server is invalid.";
        case url_error::cannotLoadFromNetwork:
            // The apostrophe is the typographic right single quote, U+2019.
            return "can\u2019t load from network";
        // Any code without a case lands here, url_error::unknown (-1) included. For example, -1010
        // has no constant and gets this text.
        default:
            return "unknown error";
    }
}

}  // namespace

Error makeURLError(long code) {
    Error error;
    error.domain = kURLErrorDomain;
    error.code = code;
    // userInfo is left empty. Because operator== compares only domain and code, this text never
    // affects equality.
    error.localizedDescription = urlErrorDescription(code);
    return error;
}

}  // namespace platform::core
