#pragma once

namespace platform::core {

/// The URL error code for a failed libcurl transfer: `curlCode` is the CURLcode, `osErrno`
/// the system error of the last connect (CURLINFO_OS_ERRNO, 0 when none).
long urlErrorCodeForCurl(int curlCode, long osErrno);

}  // namespace platform::core
