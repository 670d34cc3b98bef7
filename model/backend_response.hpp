#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/ingv_event.hpp"
#include "model/tsunami_statement.hpp"
#include "platform/core/json_value.hpp"

namespace riri {

/// One decoded backend reply: the API's envelope ({"error", "result", "resultsCount"}) or a
/// list reply (a top-level array of compact objects). A plain value; the records it holds are
/// shared by reference. Callers may also fill it field by field (e.g. a reply kept whole in
/// `genericJsonData`).
struct BackendResponse {
    std::shared_ptr<const INGVEvent>
        event;  ///< envelope whose "result" is one object; null: absent
    std::optional<std::vector<std::shared_ptr<const INGVEvent>>> events;
    std::optional<std::vector<std::shared_ptr<const TsunamiStatement>>> tsunamis;
    std::optional<std::int64_t> resultsCount;
    std::optional<std::string> error_msg;
    std::int64_t error = 0;  ///< the backend's error code; 0 means no error
    std::optional<platform::core::JsonValue> genericJsonData;
    std::optional<std::vector<std::uint8_t>> genericRawResponse;

    /// The envelope; none without a JSON object, otherwise always a response (malformed parts
    /// leave their fields absent).
    static std::optional<BackendResponse> fromJson(
        const std::optional<platform::core::JsonValue>& json);

    /// A list reply; none without a JSON array, otherwise always a response. The first element
    /// decides the kind: "ma"/"ma_low" makes an event list, "eval" a tsunami list; elements that
    /// yield no record are left out. "resultsCount" is the first "total" element's value.
    static std::optional<BackendResponse> fromList(
        const std::optional<platform::core::JsonValue>& list);

    /// `fromList` of a list reply's text, as a download holds it (see JsonValue::parseBuffer):
    /// a long one is read in parts, so that decoding it needs no buffers the size of the whole
    /// text, and in place (the buffer's bytes change while a part is read, then are put back;
    /// see JsonValue::readArrayInParts). None when the text is not a JSON array.
    static std::optional<BackendResponse> fromListText(std::string& buffer);

    /// `fromJson` of an envelope's text, as a POST reply holds it; none when the text is not
    /// a JSON object of at least one member. A long one whose "result" is a list is read in
    /// parts, as `fromListText` reads a feed, so that its parser's buffers stay warm and the
    /// size of a part.
    static std::optional<BackendResponse> fromEnvelopeText(std::string& buffer);

    /// Reply bytes as the backend sends them: a top-level array is a list reply, anything else
    /// the envelope. None when the bytes are not JSON or neither an array nor an object.
    static std::optional<BackendResponse> fromData(std::string_view bytes);
};

}  // namespace riri
