/*
 * Translates a failed libcurl transfer into the platform's URL error codes from url_error, so
 * callers report network failures without knowing libcurl. A single switch groups curl codes by
 * what went wrong: host lookup, connecting, a connection lost mid-transfer, redirects, decoding,
 * TLS handshakes apart from certificate trust, and cancellation. The OS errno matters only for
 * connection failures, and any code that is not listed maps to unknown.
 */
#include "platform/core/curl_url_error.hpp"

#include <curl/curl.h>

#include <cerrno>

#include "platform/core/error.hpp"

namespace platform::core {

// CURLE_OK maps to 0, so a caller can test the result for success. The int is cast back to
// CURLcode, so a value that is not listed falls to default.
long urlErrorCodeForCurl(int curlCode, long osErrno) {
    switch (static_cast<CURLcode>(curlCode)) {
        case CURLE_OK:
            return 0;
        case CURLE_UNSUPPORTED_PROTOCOL:
            return url_error::unsupportedURL;
        case CURLE_URL_MALFORMAT:
            return url_error::badURL;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return url_error::cannotFindHost;
        case CURLE_COULDNT_CONNECT:
            // No route at all means no usable network, not a refusing server.
            if (osErrno == ENETUNREACH || osErrno == ENETDOWN) {
                return url_error::notConnectedToInternet;
            }
            // Any other errno, including 0 when curl recorded none, counts against the host; for
            // example, ECONNREFUSED gives cannotConnectToHost.
            return url_error::cannotConnectToHost;
        case CURLE_OPERATION_TIMEDOUT:
            return url_error::timedOut;
        // Each of these is a failure after the connection was up (a truncated body, a send or
        // receive error, an empty reply, HTTP/2 or HTTP/3 framing), so they all count as a lost
        // connection.
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
        case CURLE_HTTP3:
            return url_error::networkConnectionLost;
        case CURLE_TOO_MANY_REDIRECTS:
            return url_error::httpTooManyRedirects;
        case CURLE_BAD_CONTENT_ENCODING:
            return url_error::cannotDecodeContentData;
        case CURLE_WEIRD_SERVER_REPLY:
            return url_error::badServerResponse;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_USE_SSL_FAILED:
            return url_error::secureConnectionFailed;
        // Certificate, CA file, revocation and pinning failures stay apart from the handshake
        // failures above, so an untrusted server can be told from a broken secure channel.
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_CRL_BADFILE:
            return url_error::serverCertificateUntrusted;
        // A transfer stopped by one of its own callbacks reports as cancelled rather than as a
        // failure.
        case CURLE_ABORTED_BY_CALLBACK:
            return url_error::cancelled;
        default:
            return url_error::unknown;
    }
}

}  // namespace platform::core
