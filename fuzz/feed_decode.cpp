// Feeds arbitrary bytes through every decoder of backend replies and push payloads: the JSON
// parser, both reply forms, and the event (also from a payload) and tsunami decoders on the value
// itself, on its elements and on the elements of its "result"; and reads lists in parts, which
// must agree with a whole read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "model/backend_response.hpp"
#include "model/ingv_event.hpp"
#include "model/tsunami_statement.hpp"
#include "platform/core/json_value.hpp"

namespace {

using platform::core::JsonValue;

void decodeRecords(const JsonValue& value) {
    if (auto event = riri::INGVEvent::fromDict(value)) {
        (void)event->eventID.size();
    }
    if (auto event = riri::INGVEvent::fromJson(value)) {
        (void)event->eventID.size();
    }
    if (auto event = riri::INGVEvent::fromNotificationPayload(value)) {
        (void)event->eventID.size();
    }
    if (auto statement = riri::TsunamiStatement::fromDict(value)) {
        (void)statement->subtitle();
    }
}

void decodeEverything(const JsonValue& value) {
    decodeRecords(value);
    value.forEachElement(decodeRecords);
    if (const auto result = value["result"]) {
        decodeRecords(*result);
        result->forEachElement(decodeRecords);
    }
}

/// The compact texts of a list's elements.
std::vector<std::string> elementTexts(const JsonValue& list) {
    std::vector<std::string> texts;
    list.forEachElement([&](const JsonValue& element) { texts.push_back(element.toJsonString()); });
    return texts;
}

/// A list read in small parts, alone or as an envelope's "result", holds what a whole read of
/// the text holds; a text the parts decline is read whole, so only agreement is checked.
void compareReadsInParts(std::string_view bytes, const std::optional<JsonValue>& whole) {
    constexpr std::size_t kSmallPart = 24;
    std::vector<std::string> parts;
    auto collect = [&](const JsonValue& part, std::size_t) {
        const auto texts = elementTexts(part);
        parts.insert(parts.end(), texts.begin(), texts.end());
    };
    std::string buffer(bytes);
    if (JsonValue::readArrayInParts(buffer, kSmallPart, collect) && whole &&
        parts != elementTexts(*whole)) {
        std::abort();
    }
    parts.clear();
    buffer.assign(bytes);
    const auto rest = JsonValue::readMemberArrayInParts(buffer, "result", kSmallPart, collect);
    if (rest && whole) {
        const auto result = (*whole)["result"];
        if (!result || parts != elementTexts(*result)) {
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool hookInstalled = [] {
        riri::INGVEvent::setTrackUserLocationHook([](bool) {});
        return true;
    }();
    (void)hookInstalled;

    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)riri::BackendResponse::fromData(bytes);
    const auto whole = JsonValue::parse(bytes);
    compareReadsInParts(bytes, whole);
    if (const auto& json = whole) {
        (void)riri::BackendResponse::fromJson(json);
        (void)riri::BackendResponse::fromList(json);
        decodeEverything(*json);
    }
    // Origin times arrive as short texts; longer inputs only slow the search down.
    if (size <= 64) {
        (void)riri::INGVEvent::parseDate(bytes);
    }
    return 0;
}
