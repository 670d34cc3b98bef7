#pragma once

#include <map>
#include <string>

namespace platform::core {

/// An error value as the platform reports it: a domain, a code and a text for the user.
struct Error {
    std::string domain;
    long code = 0;
    std::string localizedDescription;
    std::map<std::string, std::string> userInfo;

    friend bool operator==(const Error& a, const Error& b) {
        return a.domain == b.domain && a.code == b.code;
    }
};

/// The URL loading system's domain and the codes that a user can meet.
inline constexpr const char* kURLErrorDomain = "NSURLErrorDomain";
namespace url_error {
inline constexpr long unknown = -1;
inline constexpr long cancelled = -999;
inline constexpr long badURL = -1000;
inline constexpr long timedOut = -1001;
inline constexpr long unsupportedURL = -1002;
inline constexpr long cannotFindHost = -1003;
inline constexpr long cannotConnectToHost = -1004;
inline constexpr long networkConnectionLost = -1005;
inline constexpr long dnsLookupFailed = -1006;
inline constexpr long httpTooManyRedirects = -1007;
inline constexpr long resourceUnavailable = -1008;
inline constexpr long notConnectedToInternet = -1009;
inline constexpr long badServerResponse = -1011;
inline constexpr long cannotDecodeRawData = -1015;
inline constexpr long cannotDecodeContentData = -1016;
inline constexpr long cannotParseResponse = -1017;
inline constexpr long internationalRoamingOff = -1018;
inline constexpr long callIsActive = -1019;
inline constexpr long dataNotAllowed = -1020;
inline constexpr long appTransportSecurityRequiresSecureConnection = -1022;
inline constexpr long dataLengthExceedsMaximum = -1103;
inline constexpr long secureConnectionFailed = -1200;
inline constexpr long serverCertificateUntrusted = -1202;
inline constexpr long cannotLoadFromNetwork = -2000;
}  // namespace url_error

/// userInfo key of a URL error: the address of the request that failed.
inline constexpr const char* kURLErrorFailingURLStringKey = "NSErrorFailingURLStringKey";

/// Builds an error of the URL domain with the platform's usual description for `code`.
Error makeURLError(long code);

}  // namespace platform::core
