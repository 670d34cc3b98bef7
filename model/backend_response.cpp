#include "model/backend_response.hpp"

#include <algorithm>

#include "model/json_number.hpp"

namespace riri {

using platform::core::JsonValue;

std::optional<BackendResponse> BackendResponse::fromJson(const std::optional<JsonValue>& json) {
    if (!json || !json->isObject()) {
        return std::nullopt;
    }
    BackendResponse response;

    if (const auto errorPart = (*json)["error"]; errorPart && errorPart->isObject()) {
        const auto code = (*errorPart)["code"];
        if (const auto value = code ? code->asInteger() : std::nullopt) {
            response.error = *value;
            // A message beside code 0 is not an error message.
            if (*value != 0) {
                if (const auto message = (*errorPart)["message"]) {
                    if (const auto text = message->asText()) {
                        response.error_msg = std::string(*text);
                    }
                }
            }
        }
    }

    const auto result = (*json)["result"];
    bool resultArrayOfObjects = false;
    if (result && result->isArray()) {
        resultArrayOfObjects = true;
        result->forEachElement([&](const JsonValue& element) {
            resultArrayOfObjects = resultArrayOfObjects && element.isObject();
        });
    }
    if (resultArrayOfObjects) {
        INGVEventList events(result->size());
        result->visitElements([&](const JsonValue& element) { events.addNested(element); });
        response.events = events.take();
    } else if (result && result->isObject()) {
        response.event = INGVEvent::fromJson(*result);
    } else {
        response.genericJsonData = *json;
    }

    if (const auto count = (*json)["resultsCount"]) {
        response.resultsCount = count->asInteger();
    }
    return response;
}

namespace {

/// A list reply's elements, taken in order, in one list or in parts of it. Feeds are long: one
/// walk over the elements in place checks that every one is an object and, when the first
/// makes it an event list, decodes them as it goes. A list found malformed further on yields
/// nothing, so the directives met on the way wait for the end.
class ListDecoder {
  public:
    /// `readShare`: the share of the list's text that the parts so far cover, 1 once the part
    /// is the last or the whole list.
    void addPart(const JsonValue& part, double readShare) {
        if (!allObjects_) {
            return;
        }
        const std::size_t size = part.size();
        const std::size_t before = seen_;
        seen_ += size;
        // Room for the elements the whole list likely holds, judged from the share read: one
        // block then holds every record, and its size follows the list's. A little over,
        // since an estimate short of the list costs a further block; untouched room costs no
        // memory.
        expectedLeft_ = size;
        if (readShare < 1.0) {
            const double expected = static_cast<double>(seen_) / readShare * 1.05 + 16.0;
            expectedLeft_ = std::max(size, static_cast<std::size_t>(expected) - before);
        }
        if (events_) {
            events_->ensureRoom(size, expectedLeft_);
        }
        part.visitElements([&](const JsonValue& element) { add(element); });
    }

    BackendResponse finish() {
        BackendResponse response;
        if (!firstSeen_ || !allObjects_) {
            return response;
        }
        if (events_) {
            INGVEvent::applyDirectives(directives_);
            response.events = events_->take();
        }
        if (tsunamiList_) {
            response.tsunamis = std::move(tsunamis_);
        }
        response.resultsCount = count_;
        return response;
    }

  private:
    void add(const JsonValue& element) {
        if (!allObjects_) {
            return;
        }
        if (!element.isObject()) {
            allObjects_ = false;
            return;
        }
        if (!firstSeen_) {
            firstSeen_ = true;
            if (element.contains("ma") || element.contains("ma_low")) {
                events_.emplace(expectedLeft_);
            }
            tsunamiList_ = element.contains("eval");
        }
        if (events_) {
            // The event decoder reports "total" as it goes, which saves a second search.
            INGVEvent::ListCount found;
            events_->add(element, found);
            directives_.trackUserLocation += found.trackUserLocation;
            if (found.present && !countFound_) {
                countFound_ = true;
                count_ = found.value;
            }
        } else if (!countFound_) {
            if (const auto total = element["total"]) {
                count_ = json_number::integerValue(*total);
                countFound_ = true;
            }
        }
        if (tsunamiList_) {
            if (auto statement = TsunamiStatement::fromDict(element)) {
                tsunamis_.push_back(std::move(statement));
            }
        }
    }

    std::size_t seen_ = 0;
    std::size_t expectedLeft_ = 0;
    bool firstSeen_ = false;
    bool allObjects_ = true;
    bool tsunamiList_ = false;
    std::optional<INGVEventList> events_;
    std::vector<std::shared_ptr<const TsunamiStatement>> tsunamis_;
    INGVEvent::ListCount directives_;
    bool countFound_ = false;
    std::optional<std::int64_t> count_;
};

/// Text of a list reply read per part: the parser's buffers stay warm at this size.
constexpr std::size_t kListPartBytes = std::size_t{128} << 10;

}  // namespace

std::optional<BackendResponse> BackendResponse::fromList(const std::optional<JsonValue>& list) {
    if (!list || !list->isArray()) {
        return std::nullopt;
    }
    ListDecoder decoder;
    decoder.addPart(*list, 1.0);
    return decoder.finish();
}

std::optional<BackendResponse> BackendResponse::fromListText(std::string& buffer) {
    if (buffer.size() > kListPartBytes) {
        ListDecoder decoder;
        const auto total = static_cast<double>(buffer.size());
        if (JsonValue::readArrayInParts(
                buffer, kListPartBytes, [&](const JsonValue& part, std::size_t readBytes) {
                    decoder.addPart(part, static_cast<double>(readBytes) / total);
                })) {
            return decoder.finish();
        }
    }
    // Short, or not to be read in parts: read whole.
    return fromList(JsonValue::parseBuffer(buffer));
}

namespace {

/// An envelope whose "result" list is read in parts; none when it cannot be read so (no such
/// list, an element that is no object, a text to be read whole).
std::optional<BackendResponse> envelopeReadInParts(std::string& buffer) {
    std::optional<INGVEventList> events;
    std::size_t seen = 0;
    bool allObjects = true;
    const auto total = static_cast<double>(buffer.size());
    const auto rest = JsonValue::readMemberArrayInParts(
        buffer, "result", kListPartBytes, [&](const JsonValue& part, std::size_t readBytes) {
            if (!allObjects) {
                return;
            }
            // Room for the records the whole list likely holds, judged from the share read:
            // one block then holds them all.
            const std::size_t size = part.size();
            const double share = static_cast<double>(readBytes) / total;
            const auto expected = std::max(
                size,
                static_cast<std::size_t>(static_cast<double>(seen + size) / share * 1.05 + 16.0) -
                    seen);
            seen += size;
            if (!events) {
                events.emplace(expected);
            }
            events->ensureRoom(size, expected);
            part.visitElements([&](const JsonValue& element) {
                if (!allObjects || !element.isObject()) {
                    allObjects = false;
                    return;
                }
                events->addNested(element);
            });
        });
    if (!rest || !allObjects) {
        return std::nullopt;
    }
    auto response = BackendResponse::fromJson(rest);
    if (response && events) {
        response->events = events->take();
    }
    return response;
}

}  // namespace

std::optional<BackendResponse> BackendResponse::fromEnvelopeText(std::string& buffer) {
    if (buffer.size() > kListPartBytes) {
        if (auto response = envelopeReadInParts(buffer)) {
            return response;
        }
    }
    const auto object = JsonValue::parseBuffer(buffer);
    if (!object || !object->isObject() || object->size() == 0) {
        return std::nullopt;
    }
    return fromJson(object);
}

std::optional<BackendResponse> BackendResponse::fromData(std::string_view bytes) {
    auto json = JsonValue::parse(bytes);
    if (!json) {
        return std::nullopt;
    }
    if (json->isArray()) {
        return fromList(json);
    }
    return fromJson(json);
}

}  // namespace riri
