/*
 * Builds request paths one piece at a time. Each piece goes to both the encoded and the written
 * form, and any piece with no form in the path clears the valid flag. postPath then either posts
 * the encoded form or fails at once with the written one.
 */
#include "backend/request_path.hpp"

#include <cmath>
#include <limits>

#include "platform/core/number_text.hpp"
#include "platform/core/percent_encoding.hpp"

namespace riri {

RequestPath& RequestPath::literal(std::string_view text) {
    encoded_ += text;
    written_ += text;
    return *this;
}

RequestPath& RequestPath::segment(std::string_view value) {
    written_ += value;
    if (auto encoded = platform::core::safePathSegment(value)) {
        encoded_ += *encoded;
    } else {
        valid_ = false;
    }
    return *this;
}

RequestPath& RequestPath::verbatimSegment(std::string_view value) {
    auto encoded = platform::core::safePathSegment(value);
    // A value the encoding changes or rejects, and an empty one, all mark the path unusable; the
    // value is still appended as written.
    if (!encoded || *encoded != value || value.empty()) {
        valid_ = false;
    }
    return literal(value);
}

RequestPath& RequestPath::magnitude(float value) {
    if (!std::isfinite(value)) {
        valid_ = false;
    }
    return literal(platform::core::shortestDecimalText(value));
}

RequestPath& RequestPath::degrees(double value) {
    if (!std::isfinite(value)) {
        valid_ = false;
    }
    return literal(platform::core::shortestDecimalText(value));
}

RequestPath& RequestPath::whole(double value) {
    // Negative, not finite and too large values still append their decimal text, so the error
    // shows them; 1234.9 instead passes and becomes "1234".
    if (!std::isfinite(value) || value < 0.0 ||
        value >= static_cast<double>(std::numeric_limits<std::uint64_t>::max())) {
        valid_ = false;
        return literal(platform::core::shortestDecimalText(value));
    }
    return literal(std::to_string(static_cast<std::uint64_t>(std::trunc(value))));
}

void postPath(RiridodoriService& service, const RequestPath& path,
              std::optional<RequestParameters> parameters, BackendCompletion completion,
              RiridodoriService::ReplyDecoding decoding) {
    if (!path.valid()) {
        completion(std::nullopt, ServiceError(WebService::badRequestURLError(path.written())));
        return;
    }
    service.postWithCommonParameters(path.encoded(), std::move(parameters), std::move(completion),
                                     decoding);
}

}  // namespace riri
