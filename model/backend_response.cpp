#include "model/backend_response.hpp"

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
        std::vector<std::shared_ptr<const INGVEvent>> events;
        events.reserve(result->size());
        result->forEachElement([&](const JsonValue& element) {
            if (auto decoded = INGVEvent::fromJson(element)) {
                events.push_back(std::move(decoded));
            }
        });
        response.events = std::move(events);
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

std::optional<BackendResponse> BackendResponse::fromList(const std::optional<JsonValue>& list) {
    if (!list || !list->isArray()) {
        return std::nullopt;
    }
    BackendResponse response;

    // Feeds are long: one walk over the elements in place checks that every one is an object
    // and, when the first makes it an event list, decodes them as it goes. A list found
    // malformed further on yields nothing, so the directives met on the way wait for the end.
    std::optional<JsonValue> first;
    bool allObjects = true;
    bool eventList = false;
    std::optional<INGVEventList> events;
    INGVEvent::ListCount directives;
    bool countFound = false;
    std::optional<std::int64_t> count;
    list->visitElements([&](const JsonValue& element) {
        if (!allObjects) {
            return;
        }
        if (!element.isObject()) {
            allObjects = false;
            return;
        }
        if (!first) {
            first = element;
            eventList = element.contains("ma") || element.contains("ma_low");
            if (eventList) {
                events.emplace(list->size());
            }
        }
        if (!eventList) {
            return;
        }
        // The event decoder reports "total" as it goes, which saves a second search.
        INGVEvent::ListCount found;
        events->add(element, found);
        directives.trackUserLocation += found.trackUserLocation;
        if (found.present && !countFound) {
            countFound = true;
            count = found.value;
        }
    });
    if (!first || !allObjects) {
        return response;
    }

    bool countSearched = false;
    if (eventList) {
        INGVEvent::applyDirectives(directives);
        response.events = events->take();
        response.resultsCount = count;
        countSearched = true;
    }
    if (first->contains("eval")) {
        std::vector<std::shared_ptr<const TsunamiStatement>> tsunamis;
        tsunamis.reserve(list->size());
        list->visitElements([&](const JsonValue& element) {
            if (auto statement = TsunamiStatement::fromDict(element)) {
                tsunamis.push_back(std::move(statement));
            }
        });
        response.tsunamis = std::move(tsunamis);
    }

    if (!countSearched) {
        list->visitElements([&](const JsonValue& element) {
            if (countSearched) {
                return;
            }
            if (const auto total = element["total"]) {
                response.resultsCount = json_number::integerValue(*total);
                countSearched = true;
            }
        });
    }
    return response;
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
