#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "backend/riridodori_service.hpp"
#include "platform/core/date.hpp"

namespace riri {

/// A request path in two forms: as sent (values from outside encoded as one segment each)
/// and as written, for the error text when it cannot be sent. Numbers without a form in the
/// path grammar (before 1970, negative or not finite) make it unusable.
class RequestPath {
  public:
    RequestPath& literal(std::string_view text);
    /// A value from outside as one encoded segment; "." and ".." make the path unusable.
    RequestPath& segment(std::string_view value);
    /// A value that must already be one plain segment: any character that would need
    /// encoding, and "." and "..", make the path unusable.
    RequestPath& verbatimSegment(std::string_view value);
    RequestPath& magnitude(float value);
    RequestPath& degrees(double value);
    /// Whole seconds since 1970, the fraction cut off.
    RequestPath& seconds(platform::core::Date date) { return whole(date.secondsSince1970); }
    /// Whole kilometres, the fraction cut off.
    RequestPath& kilometres(double metres) { return whole(metres / 1000.0); }
    RequestPath& count(std::uint64_t value) { return literal(std::to_string(value)); }

    bool valid() const { return valid_; }
    const std::string& encoded() const { return encoded_; }
    const std::string& written() const { return written_; }

  private:
    RequestPath& whole(double value);

    std::string encoded_;
    std::string written_;
    bool valid_ = true;
};

/// Posts the path, or reports at once, on the caller's thread, the path that forms no
/// request URL (the -1000 error).
void postPath(
    RiridodoriService& service, const RequestPath& path,
    std::optional<RequestParameters> parameters, BackendCompletion completion,
    RiridodoriService::ReplyDecoding decoding = RiridodoriService::ReplyDecoding::envelope);

}  // namespace riri
