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
        std::vector<std::shared_ptr<INGVEvent>> events;
        events.reserve(result->size());
        result->forEachElement([&](const JsonValue& element) {
            if (auto event = INGVEvent::fromJson(element)) {
                events.push_back(std::move(event));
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
    const std::vector<JsonValue> elements = list->elements();
    if (elements.empty()) {
        return response;
    }
    for (const JsonValue& element : elements) {
        if (!element.isObject()) {
            return response;
        }
    }

    const JsonValue& first = elements.front();
    if (first.contains("ma") || first.contains("ma_low")) {
        std::vector<std::shared_ptr<INGVEvent>> events;
        events.reserve(elements.size());
        for (const JsonValue& element : elements) {
            if (auto event = INGVEvent::fromDict(element)) {
                events.push_back(std::move(event));
            }
        }
        response.events = std::move(events);
    }
    if (first.contains("eval")) {
        std::vector<std::shared_ptr<TsunamiStatement>> tsunamis;
        tsunamis.reserve(elements.size());
        for (const JsonValue& element : elements) {
            if (auto statement = TsunamiStatement::fromDict(element)) {
                tsunamis.push_back(std::move(statement));
            }
        }
        response.tsunamis = std::move(tsunamis);
    }

    for (const JsonValue& element : elements) {
        if (const auto total = element["total"]) {
            response.resultsCount = json_number::integerValue(*total);
            break;
        }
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
