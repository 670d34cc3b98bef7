// Feeds arbitrary bytes through every decoder of backend replies and push payloads: the JSON
// parser, both reply forms, and the event (also from a payload) and tsunami decoders on the value
// itself, on its elements and on the elements of its "result".
#include <cstddef>
#include <cstdint>
#include <string_view>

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool hookInstalled = [] {
        riri::INGVEvent::setTrackUserLocationHook([](bool) {});
        return true;
    }();
    (void)hookInstalled;

    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)riri::BackendResponse::fromData(bytes);
    if (const auto json = JsonValue::parse(bytes)) {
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
